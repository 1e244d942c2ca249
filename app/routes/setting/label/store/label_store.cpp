/*
 * Keeps label designs in memory and on disk as one JSON document behind a single shared instance.
 * init, save and remove each call load first, which reads the file once and fills labelMap and
 * m_document. save and remove then change labelMap and call write, which joins it with the
 * document's other keys and replaces the file through writeText. A document that is no design
 * document is remembered in m_damage, and write moves it aside before the new one takes its name.
 * Failures reach the caller as LabelStoreError.
 */
#include "routes/setting/label/store/label_store.h"

#include "utils/log_util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <string>
#include <string_view>

namespace {

LabelStore* labelStoreInstance = nullptr;

QString labelStoreFailure(const QString& what, const QString& path, const QString& why)
{
    return QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), why);
}

}  // namespace

LabelStore& LabelStore::instance()
{
    if (!labelStoreInstance) labelStoreInstance = new LabelStore();
    return *labelStoreInstance;
}

// Deletes the instance, so a reference taken from instance() earlier must not be used afterwards.
void LabelStore::resetForTesting()
{
    delete labelStoreInstance;
    labelStoreInstance = nullptr;
}

QString LabelStore::documentPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QString::fromLatin1(kFileName));
}

LabelStore::LabelStore() : m_path(documentPath()) {}

void LabelStore::load()
{
    // Set even for a damaged document, so the load error is thrown once; from then on init raises
    // it itself from m_damageFailsInit.
    if (m_loaded) return;
    const QFileInfo info(m_path);
    if (!info.exists()) {
        if (!QDir().mkpath(info.absolutePath()))
            throw LabelStoreError(labelStoreFailure(QStringLiteral("cannot create the folder of"), m_path,
                                                    QStringLiteral("mkpath failed"))
                                      .toStdString());
        writeText(QByteArrayLiteral("{}"));
        m_document = jsonmap::Json::object();
        m_loaded = true;
        return;
    }
    QFile file(m_path);
    QByteArray bytes;
    // A file that cannot be read now (permissions, a folder in its place) is not
    // damaged: it stays, and so does nothing loaded, so no write replaces it.
    const bool readWhole = file.open(QIODevice::ReadOnly) && (bytes = file.readAll(), file.error() == QFile::NoError);
    if (!readWhole)
        throw LabelStoreError(
            labelStoreFailure(QStringLiteral("cannot read"), m_path, file.errorString()).toStdString());
    file.close();
    if (bytes.isEmpty()) {
        writeText(QByteArrayLiteral("{}"));
        m_document = jsonmap::Json::object();
        m_loaded = true;
        return;
    }

    // The view points into bytes, which has to live until the parse is done.
    jsonmap::Json parsed = JsonText::parseOrDiscard(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    m_loaded = true;
    if (parsed.is_discarded()) {
        m_damage = QStringLiteral("not a JSON document");
        m_damageFailsInit = true;
    } else if (!parsed.is_object()) {
        // Holds no designs; what it holds is kept aside all the same.
        m_damage = QStringLiteral("not a JSON object");
    } else {
        // An absent or null "data" counts as no designs: labelMap stays empty and the document is
        // not damaged.
        const auto data = parsed.find("data");
        if (data != parsed.end() && !data->is_null() && !data->is_object()) {
            m_damage = QStringLiteral("its \"data\" is not an object");
            m_damageFailsInit = true;
        } else {
            if (data != parsed.end() && data->is_object()) labelMap = *data;
            // The designs live on in labelMap alone; write puts "data" back from there.
            parsed.erase("data");
            m_document = std::move(parsed);
        }
    }
    if (!m_damage.isEmpty()) {
        MLog::d(labelStoreFailure(QStringLiteral("label designs unreadable"), m_path, m_damage));
        if (m_damageFailsInit)
            throw LabelStoreError(
                labelStoreFailure(QStringLiteral("cannot read the label designs of"), m_path, m_damage).toStdString());
    }
}

void LabelStore::writeText(const QByteArray& text)
{
    QSaveFile file(m_path);
    // QSaveFile replaces the target at commit; if the open fails or the write is short, commit is
    // skipped and the old file stays.
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
    if (!ok) {
        const QString failure = labelStoreFailure(QStringLiteral("cannot write"), m_path, file.errorString());
        MLog::d(failure);
        throw LabelStoreError(failure.toStdString());
    }
}

void LabelStore::write()
{
    // Works on a copy, so m_document stays without "data". The text is complete before the file on
    // disk is touched.
    jsonmap::Json document = m_document;
    document["data"] = labelMap;
    const QByteArray text = QByteArray::fromStdString(JsonText::dump(document));
    if (!m_damage.isEmpty()) {
        // The damaged document goes aside first; if it cannot, it is not overwritten.
        const QString base = m_path + QStringLiteral(".damaged-") +
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        QString aside = base;
        // Finds a free name: if the base name is taken it tries base-1, then base-2, so an earlier
        // set-aside document is not overwritten.
        for (int n = 1; QFileInfo::exists(aside); ++n) aside = base + QStringLiteral("-%1").arg(n);
        if (QFileInfo::exists(m_path) && !QFile::rename(m_path, aside)) {
            const QString failure = labelStoreFailure(QStringLiteral("cannot set aside the damaged"), m_path, aside);
            MLog::d(failure);
            throw LabelStoreError(failure.toStdString());
        }
        MLog::d(QStringLiteral("damaged label designs set aside as ") + aside);
        m_setAsidePath = aside;
        // Cleared once the old document is out of the way; otherwise the next write would move the
        // good file aside too, and init would go on failing.
        m_damage.clear();
        m_damageFailsInit = false;
    }
    writeText(text);
}

QCoro::Task<bool> LabelStore::init()
{
    load();
    if (m_damageFailsInit)
        throw LabelStoreError(
            labelStoreFailure(QStringLiteral("cannot read the label designs of"), m_path, m_damage).toStdString());
    // Fills the list the first time only; a second init would otherwise append every design again.
    if (!isInited) {
        for (const auto& entry : labelMap.items()) labelList.push_back(entry.value());
    }
    isInited = true;
    co_return true;
}

QCoro::Task<> LabelStore::save(int64_t id, jsonmap::Json design)
{
    try {
        // The stored designs must be in labelMap before the change, because write replaces the
        // whole "data" object.
        load();
    } catch (const LabelStoreError&) {
        // A damaged document is set aside by the write; one that cannot be read is not replaced.
        if (!m_loaded) throw;
    }
    labelMap[std::to_string(id)] = std::move(design);
    write();
    co_return;
}

QCoro::Task<> LabelStore::remove(int64_t id)
{
    try {
        load();
    } catch (const LabelStoreError&) {
        if (!m_loaded) throw;
    }
    // An id that is not stored erases nothing, yet the document is still written.
    labelMap.erase(std::to_string(id));
    write();
    co_return;
}
