#pragma once

// The newest release of the program as the back end announces it.

#include "models/record_fields.h"

struct AppVersionInfo
{
    JText appName;
    JInt appType;
    JInt systemType;
    JInt channelId;
    JText versionNo;  // build number as digits
    JText versionName;
    JText size;  // installer size as text
    JText startDate_;
    JText endDate_;
    JBool isForce;  // null: not forced
    JText file;     // download address of the installer
    JText content;  // release notes, lines separated by "<br>"
    JText remark;
    JInt createId;
    JText createName;
    JText createTime;
    JInt updateId;
    JText updateName;
    JText updateTime;
    JBool isDelete;

    const JText& startDate() const { return startDate_; }
    const JText& endDate() const { return endDate_; }

    JSON_RECORD_DECLARE(AppVersionInfo)
};
