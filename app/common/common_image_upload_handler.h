#pragma once
// Uploads local image files to the back end ("api/upload"), one multipart
// request per file and one after the other, and tells for each file whether it
// was stored and under which address. A failed file does not stop the others.

#include <QFileInfo>
#include <QList>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

// The outcome of one file.
struct FileUploadResultInfo
{
    std::optional<bool> success;  // absent until the file's upload ended
    std::optional<QString> url;   // the stored image's address; absent on failure
};

class CommonImageUploadHandler
{
public:
    // The files to upload, set before upload().
    std::optional<QList<QFileInfo>> files;

    // One result per file, in the order of the files; absent (after the toast
    // "str_wjbnwk") when there is no file.
    QCoro::Task<std::optional<QList<FileUploadResultInfo>>> upload();
    // The stored address of one image; none when its upload failed (it has
    // shown its own message).
    static QCoro::Task<std::optional<QString>> uploadImage(QString path);
};
