#pragma once
// Registering a new member of the shop, or changing an existing one. The
// dialog loads the member (when changing), the shop's member form, levels and
// growth setting, shows the form in two columns and writes every entry
// straight into the member record. Register or Save checks the required rows,
// the points expiry date and the card number in that order and sends the
// record; success closes with "register_success" or "modify_success", a
// refusal keeps everything typed and shows the back end's message.

#include <optional>
#include <vector>

#include "models/member_model.h"
#include "routes/member/handler/member_atrr_info_handler.h"
#include "routes/member/dialog/member_dialog_closer.h"
#include "widgets/base_center_dialog.h"

class MemberRegisterAndModifyDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    // `register_`: a new member (`register` is a word of the language).
    enum class Mode { register_, modify };

    MemberRegisterAndModifyDialog(std::optional<QString> phone, Mode mode, QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), phone(std::move(phone)), mode(mode)
    {
    }
    BaseCenterDialogState* buildState() override;

    const std::optional<QString> phone;
    const Mode mode;
    static constexpr const char* kRegisterSuccess = "register_success";
    static constexpr const char* kModifySuccess = "modify_success";
    static constexpr const char* kNeverExpires = "9999-12-31";
};

class _MemberRegisterAndModifyDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    using Mode = MemberRegisterAndModifyDialog::Mode;

    _MemberRegisterAndModifyDialogState() : closer(QStringLiteral("MemberRegisterAndModifyDialog")) {}
    void initState() override;
    void onBuildFinish() override;
    void dispose() override;
    QWidget* buildChildWidget() override;

    // Loading.
    void doQuery();
    void handleMemberInfoAttrBeans(std::vector<MemberInfoAttrBean> list);
    // Sending.
    void submitRegisterMember();
    void submitModifyMemberInfo();
    static bool compareMoreThanDateStr(const std::optional<std::string>& integralTime);
    // Editing.
    void onFieldValueChanged(const MemberInfoAttrBean& row, const std::optional<QString>& text,
                             std::optional<int64_t> number = std::nullopt);
    std::optional<QString> getValueFromBean(const MemberInfoAttrBean& row) const;
    std::function<void()> showAttrClickWidget(const MemberInfoAttrBean& row);
    void showDatePicker(const MemberInfoAttrBean& row);
    // Building.
    QWidget* buildContentView();
    double formPanelWidth() const;
    QWidget* buildCloseButton();
    QWidget* createMemberGenderWidget(int genderCode, const MemberInfoAttrBean& row);
    QWidget* createMemberPointExPiredDateWidget(const QString& integralTime, const MemberInfoAttrBean& row);

    Mode mode = Mode::register_;
    std::optional<QString> phone;
    std::vector<MemberInfoAttrBean> rows;
    std::optional<MemberInfoBean> member;
    std::vector<MemberLevelBean> levels;
    MemberDialogCloser closer;

private:
    void startSideLoads();
    void sideLoadDone();
    // The first failed check's message, none when all pass.
    std::optional<QString> checkRows(bool modify) const;
    void send(bool modify);
    void chooseSingle(const MemberInfoAttrBean& row, QString title, QStringList items, std::optional<QString> current,
                      std::function<void(const QString& chosen)> take);
    int m_pendingLoads = 0;
    int m_formScrollY = 0;
    bool m_sending = false;
};
