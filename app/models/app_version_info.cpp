#include "models/app_version_info.h"

#include "models/json_mapping_impl.h"

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(AppVersionInfo, JF(appName), JF(appType), JF(systemType), JF(channelId), JF(versionNo),
                   JF(versionName), JF(size), JFK("startDate", startDate_), JFK("endDate", endDate_), JF(isForce),
                   JF(file), JF(content), JF(remark), JF(createId), JF(createName), JF(createTime), JF(updateId),
                   JF(updateName), JF(updateTime), JF(isDelete))
