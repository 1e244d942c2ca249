#pragma once
// What the receipt-printer pages share: the ticket kinds a printer can print
// with their count keys, the rows of copies per kind, the checks before a
// printer is saved or test-printed, and the texts of point types and printer
// types.

#include "models/common_more_select_bean.h"
#include "models/ticket_printer_configuration.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// One row of the print-items section: copies of one ticket kind.
struct PrintCountItem
{
    int index = 0;             // the kind's fixed position; rows are kept sorted by it
    QString key;               // the count's name in TicketPrintCountBean
    QString name;              // the kind's label
    std::optional<int> count;  // 1 to 10

    static PrintCountItem create(int index, QString key, QString name, std::optional<int> count);
};

class CommonHandler
{
public:
    static constexpr int kMinCopies = 1;
    static constexpr int kMaxCopies = 10;
    static constexpr int kKindCount = 11;

    // The kind at `index` (0 to 10): its label key, count key and whether
    // kitchen printers print it.
    struct TicketKind
    {
        const char* labelKey;
        const char* countKey;
        bool kitchen;
    };
    static const TicketKind& ticketKind(int index);
    // The count of the bean named `key`; nullptr for an unknown key.
    static JInt* countByKey(TicketPrintCountBean& bean, const QString& key);
    static const JInt* countByKey(const TicketPrintCountBean& bean, const QString& key);

    // The entries of the print-items choice for a printer, ticked where the stored count is above 0.
    static std::vector<std::shared_ptr<CommonMoreSelectBean>> getPrintCountList(
        const std::optional<TicketPrintCountBean>& bean, bool isKitchen);
    // One row per kind whose stored count is above 0, in kind order.
    static std::vector<PrintCountItem> getPrintCountListFromConfiguration(
        const TicketPrinterConfiguration& configuration);
    // Every count 0, then each row's count under its key; nothing without a bean.
    static void updateConfigurationPrintCount(std::optional<TicketPrintCountBean>& bean,
                                              const std::vector<PrintCountItem>& rows);
    // The printer prints nothing at its point type.
    static bool checkPrintCountSettingIsEmpty(const TicketPrinterConfiguration& configuration);
    // The rows after the print-items choice: none when nothing is ticked;
    // otherwise rows of unticked kinds go, rows that stay keep their counts,
    // and each newly ticked kind gets a row with one copy, in the dialog's order.
    static void applyPrintItemChoice(std::vector<PrintCountItem>& rows,
                                     const std::vector<std::shared_ptr<CommonMoreSelectBean>>& ticked);

    // The first reason the printer cannot be saved or test-printed, as the
    // message for the cashier; none when it can.
    static std::optional<QString> checkSubmit(const TicketPrinterConfiguration& configuration);

    // "str_shouyindayin" and "str_houchudayin", translated once and kept.
    static const QStringList& printPointTypes();
    // The printer's type and paper width for the list, e.g. "USB  58mm".
    static QString formatConfigurationPrinterType(const TicketPrinterConfiguration& configuration);
    // The display text of a printer type; empty for none.
    static QString printerTypeText(const std::optional<PrinterType>& type);
    // "58mm" or "80mm"; empty for none.
    static QString paperWidthText(const std::optional<TicketPaperWidth>& width);
};
