#pragma once
// The shop's tastes (cooking notes), loaded when the main page starts and kept
// for the run; goods lines refer to them by id.

#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

#include "models/taste_model.h"

class TasteHandler
{
public:
    static TasteHandler& getInstance();

    const std::vector<TasteBean>& tasteList() const { return m_tasteList; }

    // Replaces the list with the shop's tastes; a failure is toasted and keeps
    // the list. Never fails.
    QCoro::Task<> doQueryAsync();

    // The name of the taste with this id (the last one when several share it);
    // "" while the list is empty; none when no taste has the id.
    std::optional<QString> getTasteNameById(std::optional<int64_t> id) const;

    // "3,12" for the ids 3 and 12; none for an absent or empty list.
    static std::optional<QString> getTasteIdsString(const std::optional<std::vector<int64_t>>& ids);
    // The ids of such a text, 0 for a piece that is not a number; empty for an absent or empty text.
    static std::vector<int64_t> getTasteIds(const std::optional<QString>& text);

    // Replaces the list (tests, and screens that restore a known list).
    void setTasteList(std::vector<TasteBean> list) { m_tasteList = std::move(list); }

private:
    TasteHandler() = default;
    static TasteHandler* _instance;
    std::vector<TasteBean> m_tasteList;
};
