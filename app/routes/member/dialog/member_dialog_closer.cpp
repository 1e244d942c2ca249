/*
 * Subscribes on construction and keeps the subscription as a member; the handler owns its copy of
 * the name used for logging.
 */
#include "routes/member/dialog/member_dialog_closer.h"

#include "eventbus/event_bus_bean.h"
#include "framework/ui/nav.h"
#include "utils/log_util.h"

MemberDialogCloser::MemberDialogCloser(QString dialogName)
{
    m_subscription =
        EventManager::on<CloseMemberDialogEvent>([name = std::move(dialogName)](const CloseMemberDialogEvent&) {
            MLog::d(name + QStringLiteral(" 收到关闭会员弹窗事件"));
            Nav::back();
        });
}
