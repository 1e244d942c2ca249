#pragma once

// The shop's ticket templates and the printable items of each ticket kind.

#include "models/record_fields.h"

// One ticket template; `type` 1 shift hand-over, 3 sale.
struct TicketTemplateConfigBean
{
    JInt id;
    JInt type;
    JText headmsg;  // header advertisement text
    JText tailmsg;  // footer advertisement text
    JText templateName;
    JText detail;  // comma-separated ids of the attributes the template prints
    JText headImage;
    JText tailImage;

    JSON_RECORD_DECLARE(TicketTemplateConfigBean)
};

// One printable item of a ticket kind; `status` 1 prints it.
struct TicketAttrBean
{
    JInt id;
    JInt type;
    JInt status;
    JText ticketName;

    JSON_RECORD_DECLARE(TicketAttrBean)
};
