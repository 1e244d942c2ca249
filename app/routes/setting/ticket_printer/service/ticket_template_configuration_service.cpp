/*
 * Loads the ticket templates and then the attribute catalogue, and joins them by ticket type and
 * attribute id into a printed-or-not status on each attribute it can match. The print checks and
 * advertisement getters read only these two lists in memory, so before a load or setLists they
 * answer false and an empty string. Request errors end inside each load step, so the later steps
 * still run, on whatever lists are held by then.
 */
#include "routes/setting/ticket_printer/service/ticket_template_configuration_service.h"

#include <QStringList>

#include "framework/toast_man.h"
#include "framework/translations.h"
#include "framework/while_alive.h"
#include "routes/setting/ticket_printer/service/ticket_settings_service.h"
#include "utils/log_util.h"

namespace {
constexpr int64_t kSaleTicketType = 3;

// Reads a JSON array of objects into `out` element by element; false at the
// first element that is not such an object (those before it are kept).
template <class T>
bool appendRecords(const jsonmap::Json& data, std::vector<T>& out)
{
    // JSON null is no array either, so a caller that accepts null must test for it first.
    if (!data.is_array()) return false;
    for (const auto& element : data) {
        try {
            out.push_back(T::fromJson(element));
        } catch (const jsonmap::JsonTypeError&) {
            return false;
        }
    }
    return true;
}

void toastRequestFailed()
{
    ToastMan::show(trKey(QStringLiteral("str_qingqiushibai")));
}

// A piece of `detail` as a whole number; blanks around it are allowed.
int64_t readDetailPiece(const QString& piece)
{
    bool ok = false;
    // An empty piece or a number beyond 64 bits also clears `ok`: " 3 " gives 3, while the middle
    // piece of "1,,3" throws.
    const qlonglong value = piece.trimmed().toLongLong(&ok);
    if (!ok) throw TicketDetailError("ticket template detail holds \"" + piece.toStdString() + "\", not a number");
    return value;
}
}  // namespace

QCoro::Task<> TicketTemplateConfigurationService::doQuery()
{
    // Each step goes on only while the service is there.
    auto steps = continueWhileAlive(this, _queryTicketConfigure(),
                                    &TicketTemplateConfigurationService::_queryTicketAttrThenMark);
    co_await std::move(steps);
}

QCoro::Task<> TicketTemplateConfigurationService::_queryTicketAttrThenMark()
{
    auto steps =
        continueWhileAlive(this, _queryTicketAttr(), &TicketTemplateConfigurationService::_handleTicketConfigure);
    co_await std::move(steps);
}

QCoro::Task<> TicketTemplateConfigurationService::_queryTicketConfigure()
{
    try {
        auto load = continueWhileAlive(this, TicketSettingsService::queryTemplates(),
                                       [](TicketTemplateConfigurationService* self, const jsonmap::Json& data) {
                                           // Cleared only once an answer has arrived, so a failed
                                           // request leaves the earlier templates in place.
                                           self->m_templates.clear();
                                           if (!appendRecords(data, self->m_templates)) toastRequestFailed();
                                       });
        co_await std::move(load);
    } catch (const std::exception& error) {
        MLog::d(QStringLiteral("查询小票模板请求失败 = ") + QString::fromUtf8(error.what()));
        ToastMan::showErrorMessage(error);
    }
}

QCoro::Task<> TicketTemplateConfigurationService::_queryTicketAttr()
{
    try {
        auto load = continueWhileAlive(this, TicketSettingsService::queryAttributes(),
                                       [](TicketTemplateConfigurationService* self, const jsonmap::Json& data) {
                                           self->m_attributes.clear();
                                           // Null counts here as an empty catalogue and raises no
                                           // toast, unlike in the template load.
                                           if (!data.is_null() && !appendRecords(data, self->m_attributes))
                                               toastRequestFailed();
                                       });
        co_await std::move(load);
    } catch (const std::exception& error) {
        MLog::d(QStringLiteral("查询小票属性请求失败 = ") + QString::fromUtf8(error.what()));
        ToastMan::showErrorMessage(error);
    }
}

// For a template of type 3 with detail "1, 3", the type 3 attributes with ids 1, 2 and 3 get
// status 1, 0 and 1. Where two templates share a type, the later one overwrites the marks of the
// earlier.
void TicketTemplateConfigurationService::_handleTicketConfigure()
{
    if (m_templates.empty() || m_attributes.empty()) return;
    for (const auto& ticketTemplate : m_templates) {
        // Without a detail the template decides nothing, and its attributes keep the status they
        // already had.
        if (!ticketTemplate.detail || ticketTemplate.detail->empty()) continue;
        const QStringList pieces = QString::fromStdString(*ticketTemplate.detail).split(QLatin1Char(','));
        for (auto& attribute : m_attributes) {
            if (attribute.type != ticketTemplate.type) continue;
            bool listed = false;
            for (const QString& piece : pieces) {
                if (readDetailPiece(piece) == attribute.id) {
                    listed = true;
                    // Pieces after the match are not read for this attribute, so a damaged one
                    // there throws only when another attribute gets that far.
                    break;
                }
            }
            attribute.status = listed ? 1 : 0;
        }
    }
}

void TicketTemplateConfigurationService::setLists(std::vector<TicketTemplateConfigBean> templates,
                                                  std::vector<TicketAttrBean> attributes)
{
    m_templates = std::move(templates);
    m_attributes = std::move(attributes);
}

// Sale and hand-over attributes share one list and their enum ids do not overlap, so the id alone
// finds the entry. An unknown id counts as not printed.
bool TicketTemplateConfigurationService::_getStatus(int64_t id) const
{
    for (const auto& attribute : m_attributes) {
        if (attribute.id == id) return attribute.status == 1;
    }
    return false;
}

bool TicketTemplateConfigurationService::checkSaleTicketPrint(SaleTicketAttr attr) const
{
    return _getStatus(static_cast<int64_t>(attr));
}

bool TicketTemplateConfigurationService::checkHandOverTicketPrint(HandOverTicketAttr attr) const
{
    return _getStatus(static_cast<int64_t>(attr));
}

QString TicketTemplateConfigurationService::_getAdTextContent(bool header) const
{
    for (const auto& ticketTemplate : m_templates) {
        if (ticketTemplate.type != kSaleTicketType) continue;
        const auto& text = header ? ticketTemplate.headmsg : ticketTemplate.tailmsg;
        // The first sale template settles the answer: if its text is absent the result is empty,
        // and later templates are not tried.
        return QString::fromStdString(text.value_or(std::string()));
    }
    return QString();
}

QString TicketTemplateConfigurationService::getTopAdText() const
{
    return _getAdTextContent(true);
}

QString TicketTemplateConfigurationService::getBottomAdText() const
{
    return _getAdTextContent(false);
}
