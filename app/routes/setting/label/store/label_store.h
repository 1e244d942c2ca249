#pragma once
// The one store of price label designs: the JSON document "price_label.json"
// in the user's Documents folder, whose "data" object holds each design under
// the decimal text of its id. Besides the designs it keeps, for the rest of the
// run only, the printing page's last choices.
//
// The document is read once per run, at the first use. Every write replaces the
// whole file by way of a new file, so a crash or a full disk mid-write leaves
// the old document as it was. A document that cannot be read as designs is
// reported to whoever asked, left where it is, and moved aside under
// "price_label.json.damaged-<time>" before the next write puts a new one in
// its place.

#include "models/goods_model.h"
#include "models/json_mapping.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

class LabelStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class LabelStore
{
public:
    static constexpr const char* kFileName = "price_label.json";

    static LabelStore& instance();
    // Forgets the instance, so that the next use reads the document anew.
    static void resetForTesting();
    // <Documents>/price_label.json
    static QString documentPath();

    // Reads the document (creating it with {} when absent or empty) and, the
    // first time, fills labelList from labelMap; true then. Fails with
    // LabelStoreError when the document cannot be read or is not a design
    // document (not JSON, or a "data" entry that is not an object).
    QCoro::Task<bool> init();
    // Stores the design under its id, replacing an older one, and writes the
    // document. Fails with LabelStoreError when the document cannot be written;
    // the file then stays as it was and labelMap keeps the change.
    QCoro::Task<> save(int64_t id, jsonmap::Json design);
    // Removes the design of the id, if stored, and writes the document.
    QCoro::Task<> remove(int64_t id);

    // Where a damaged document was moved aside by the last write; empty when none was.
    const QString& setAsidePath() const { return m_setAsidePath; }

    // The designs by the decimal text of their ids, in the order they came.
    jsonmap::Json labelMap = jsonmap::Json::object();
    // The designs read by the first init; the printing page puts its own list back here.
    std::vector<jsonmap::Json> labelList;
    bool isInited = false;

    // The printing page's last choices, for this run only.
    int printScope = -1;
    std::vector<GoodsBean> goodsOfCategories;
    std::vector<GoodsBean> chosenGoodsList;
    std::vector<std::optional<int64_t>> chosenCategoryIds;
    int chosenCategoryCount = 0;
    // False when the page went before every chosen category's goods had come:
    // the next visit asks for them again.
    bool categoryGoodsComplete = true;

private:
    LabelStore();
    // Reads the document into labelMap once; throws LabelStoreError when it
    // cannot be read (nothing is loaded then) or holds no readable designs
    // (it is then marked for setting aside).
    void load();
    // Writes the document with the current labelMap; throws LabelStoreError.
    void write();
    void writeText(const QByteArray& text);

    QString m_path;
    bool m_loaded = false;
    // The document as read, "data" aside; other keys are written back as they came.
    jsonmap::Json m_document = jsonmap::Json::object();
    // Why the document on disk is not a design document; empty when it is one.
    QString m_damage;
    // The damage makes init fail (the document is not JSON, or its "data" is not an object).
    bool m_damageFailsInit = false;
    QString m_setAsidePath;
};
