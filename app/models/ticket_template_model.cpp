#include "models/ticket_template_model.h"

#include "models/json_mapping_impl.h"

// Wire mappings; the field order is the writer's key order.
JSON_RECORD_DEFINE(TicketTemplateConfigBean, JF(id), JF(type), JF(headmsg), JF(tailmsg), JF(templateName), JF(detail),
                   JF(headImage), JF(tailImage))
JSON_RECORD_DEFINE(TicketAttrBean, JF(id), JF(type), JF(status), JF(ticketName))
