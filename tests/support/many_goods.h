#pragma once
// The sample shop with many more goods: a copy of the tests' fixtures in a
// folder, shop 101 holding `count` more plain goods made like its own
// records, each with a code and a name of its own (for a back end started
// on that folder: SampleBackendProcess(now, folder)).
#include "support/test_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace ManyGoods {

inline constexpr int64_t kFirstId = 700001;

// The code of the goods with this id: 13 digits, "69" first.
inline QString codeOf(int64_t id)
{
    return QStringLiteral("69%1").arg(id, 11, 10, QLatin1Char('0'));
}

inline std::string nameOf(int64_t id)
{
    static const char* const kNames[] = {"农夫山泉天然饮用水", "康师傅红烧牛肉面 五连包", "伊利纯牛奶", "旺旺雪饼",
                                         "Lay's Potato Chips Original"};
    return std::string(kNames[(id - kFirstId) % 5]) + " " + std::to_string(id);
}

// Writes the fixtures with `count` more goods (ids kFirstId on) into
// `folder`; answers the folder.
inline QString writeFixtures(const QString& folder, int count)
{
    const QDir from(testFixturesDir());
    QDirIterator files(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString to = folder + QLatin1Char('/') + from.relativeFilePath(file);
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(file, to);
    }
    QFile goodsFile(folder + QStringLiteral("/goods.json"));
    if (!goodsFile.open(QIODevice::ReadOnly)) return folder;
    nlohmann::json goods = nlohmann::json::parse(goodsFile.readAll().toStdString());
    goodsFile.close();
    nlohmann::json model;
    for (const nlohmann::json& record : goods)
        if (record.value("shopId", 0) == 101 && record.value("type", 0) == 1) {
            model = record;
            break;
        }
    for (int i = 0; i < count; ++i) {
        const int64_t id = kFirstId + i;
        nlohmann::json record = model;
        record["id"] = id;
        record["name"] = nameOf(id);
        record["barcode"] = codeOf(id).toStdString();
        record["sellPrice"] = 1.0 + double(i % 97) * 0.37;
        record["activityName"] = nullptr;
        record["activityId"] = nullptr;
        record["fold"] = nullptr;
        record["foldUpFold"] = nullptr;
        goods.push_back(std::move(record));
    }
    goodsFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    goodsFile.write(QByteArray::fromStdString(goods.dump()));
    return folder;
}

}  // namespace ManyGoods
