/*
 * Keeps named steps in the order they were added and runs those of one stage, each behind its own
 * catch, so an exception ends that step alone. Callers reach the installed list through active()
 * and hand it the finished sale.
 */
#include "routes/cashier/settlement/handler/sale_completion.h"

#include "framework/installed.h"

#include "utils/log_util.h"

#include <exception>
#include <utility>

void SaleSteps::add(SaleStage stage, QString name, SaleStep step)
{
    // An empty function is dropped here, because calling it later would throw
    // std::bad_function_call.
    if (step) m_steps.push_back(Entry{stage, std::move(name), std::move(step)});
}

void SaleSteps::run(SaleStage stage, const PaidSale& sale) const
{
    // A copy: a step may install or remove steps (a page opening or closing).
    const std::vector<Entry> steps = m_steps;
    for (const Entry& entry : steps)
        if (entry.stage == stage) runPaidStep(entry.name, [&] { entry.step(sale); });
}

const SaleSteps& SaleSteps::active()
{
    if (const SaleSteps* steps = Installed<SaleSteps>::get()) return *steps;
    // One shared empty list, so the returned reference stays valid and running a stage on it does
    // nothing.
    static const SaleSteps none;
    return none;
}

void runPaidStep(const QString& name, const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& error) {
        MLog::d(QStringLiteral("支付后步骤失败 %1: %2").arg(name, QString::fromUtf8(error.what())));
    } catch (...) {
        MLog::d(QStringLiteral("支付后步骤失败 %1").arg(name));
    }
}
