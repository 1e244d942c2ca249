// Dialogs that load their own data, on a window root with a scripted back end
// that answers late: a dialog closed before its answer arrives is not touched
// by it (nothing of it runs, nothing is shown); left open, the same answer is
// shown.

#include "common/backend_fixture.h"

#include <functional>

#include "framework/ui/overlay_slot.h"
#include "routes/cashier/common/dialog/combined_goods_dialog.h"
#include "routes/cashier/common/dialog/goods_inventory_query_dialog.h"
#include "routes/cashier/common/dialog/shopping_guide_dialog.h"
#include "routes/common/dialog/multi_choice_goods_dialog.h"
#include "routes/common/dialog/single_choice_goods_category_dialog.h"
#include "support/http_wait.h"
#include "support/scripted_server.h"
#include "widgets/base_center_dialog.h"

using LateAnswers = KitBackendTest;

// Each dialog runs twice against the same held failure. The run left open proves that the answer
// does reach the screen, without which the silence after an early close would prove nothing.
TEST_F(LateAnswers, ADialogClosedBeforeItsAnswerIsNotTouchedByIt)
{
    struct Case
    {
        const char* name;
        const char* path;
        std::function<BaseCenterDialog*()> make;
    };
    const Case cases[] = {
        {"stock query", "api/commodity-server/sPcommodity/queryInventory",
         [] {
             GoodsBean goods;
             goods.barcode = "6900000000017";
             return new GoodsInventoryQueryDialog(goods);
         }},
        {"shopping guides", "api/es-server/assistant/assistant-list", [] { return new ShoppingGuideDialog(); }},
        {"combined goods", "api/commodity-server/combination/getCombinationDetail",
         [] { return new CombinedGoodsDialog(7); }},
        {"goods choice", "api/commodity-server/sPcommodity/findCommodityList",
         [] { return new MultiChoiceGoodsDialog({}, {}); }},
        {"category choice", "api/commodity-server/category/categoryList",
         [] { return new SingleChoiceGoodsCategoryDialog(true, std::nullopt); }},
    };
    const QString late = QStringLiteral("迟到的答复");
    for (const Case& c : cases) {
        for (const bool closedFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (closedFirst ? ", closed first" : ", left open"));
            // Every run uses the same late text, so a toast left by the run before would fail the
            // next closed one. The requests are cleared for the same reason, as the wait below
            // counts to exactly one.
            frame->overlay()->dismiss();
            server.clearRequests();
            // Held until the dialog was closed, or looked at open.
            HeldAnswer answer(server, "GET", c.path, ScriptedAnswer::failure(500, late.toStdString()));

            BaseCenterDialog* dialog = c.make();
            auto closed = awaitRoute(GetDialog::show(dialog));
            // The dialog may be closed only after its request has reached the server. Closed
            // earlier, it might never have asked, and no answer would be on its way.
            ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
            EXPECT_EQ(server.lastRequest().path, std::string("/") + c.path);
            if (closedFirst) {
                // Closing goes through the state that the dialogs share, so no button has to be
                // found. The dialog pointer is not used again in this branch.
                static_cast<BaseCenterDialogState*>(dialog->state())->closeDialog();
                pump();
                ASSERT_TRUE(closed->done);
                EXPECT_NE(frame->overlay()->kind(), OverlaySlot::Kind::loading)
                    << "the closed dialog's loading stayed up";
            }
            answer.release();
            // The check that nothing was shown counts only once the released answer has come
            // through. Made earlier, it would pass simply because the answer was still travelling.
            ASSERT_TRUE(waitForAnswers());
            pump();
            if (closedFirst) {
                EXPECT_NE(frame->overlay()->toastText(), late);
            } else {
                EXPECT_EQ(frame->overlay()->toastText(), late);
                // The dialog left open is closed as well, so that the next run starts without it.
                static_cast<BaseCenterDialogState*>(dialog->state())->closeDialog();
                pump();
                ASSERT_TRUE(closed->done);
            }
        }
    }
}
