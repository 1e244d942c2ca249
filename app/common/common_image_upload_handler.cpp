/*
 * Sends image files to the back end one at a time and gathers one outcome for each. upload() reads
 * the public file list, builds a form for each entry and waits for its answer before it goes on to
 * the next. uploadImage() is the short way for a single path: it fills the list of a handler of
 * its own and reduces the outcome to one address. What the back end refuses is shown as a toast
 * and noted in the results, so callers read the entries instead of catching HttpError.
 */
#include "common/common_image_upload_handler.h"

#include "common/file_upload_service.h"
#include "framework/toast_man.h"
#include "framework/translations.h"
#include "http/http_error.h"
#include "http/multipart_form.h"
#include "utils/log_util.h"

namespace {
const QString kImageType = QStringLiteral("image/jpg");
}

QCoro::Task<std::optional<QList<FileUploadResultInfo>>> CommonImageUploadHandler::upload()
{
    // An unset list and an empty one end the same way, before any request is made.
    if (!files || files->isEmpty()) {
        ToastMan::show(trKey(QStringLiteral("str_wjbnwk")));
        co_return std::nullopt;
    }
    // Copied: the handler may go away while an upload is under way.
    const QList<QFileInfo> list = *files;
    QList<FileUploadResultInfo> results;
    for (qsizetype index = 0; index < list.size(); ++index) {
        // Added before the request, so that last() below is the entry of this file.
        results.append(FileUploadResultInfo{});
        const QFileInfo& file = list.at(index);
        // The file goes out in one piece, so its whole size also serves as the slice size.
        const QString size = QString::number(file.size());
        // The same file listed twice is sent under the position of its first occurrence.
        qsizetype first = index;
        // For the files a, b, a the third pass stops at position 0 and sends partIndex 1 again,
        // while partTotalCount stays 3.
        for (qsizetype other = 0; other < index; ++other)
            if (list.at(other).absoluteFilePath() == file.absoluteFilePath()) {
                first = other;
                break;
            }
        MultipartForm form;
        form.addFile(QStringLiteral("file"), file.absoluteFilePath(), file.fileName(), kImageType)
            .addField(QStringLiteral("type"), kImageType)
            .addField(QStringLiteral("size"), size)
            .addField(QStringLiteral("sliceSize"), size)
            .addField(QStringLiteral("partTotalCount"), QString::number(list.size()))
            .addField(QStringLiteral("partIndex"), QString::number(first + 1))
            .addField(QStringLiteral("modType"), QStringLiteral("shop"))
            .addField(QStringLiteral("name"), QStringLiteral("some-file-name.jpg"));
        // The reference holds across the co_await, since nothing is appended until the next pass.
        FileUploadResultInfo& result = results.last();
        // HttpError alone becomes a failed entry; another exception type leaves upload() and
        // reaches the awaiting caller.
        try {
            // Made before the co_await: GCC 12 mishandles by-value arguments of a
            // coroutine called inside a co_await expression.
            auto request = FileUploadService::upload(std::move(form));
            const jsonmap::Json answer = co_await std::move(request);
            if (answer.is_string()) {
                result.success = true;
                result.url = QString::fromStdString(answer.get<std::string>());
                MLog::d(QStringLiteral("文件上传成功 data = ") + *result.url);
            } else {
                // An address that is no text is of no use to any caller.
                result.success = false;
                MLog::d(QStringLiteral("文件上传失败 地址不是文本 ") + MLog::toLogText(answer));
                ToastMan::show(trKey(QStringLiteral("str_qingqiushibai")));
            }
        } catch (const HttpError& error) {
            MLog::d(QStringLiteral("文件上传失败 ") + error.message.value_or(QString()));
            result.success = false;
            ToastMan::show(error.message);
        }
    }
    co_return results;
}

QCoro::Task<std::optional<QString>> CommonImageUploadHandler::uploadImage(QString path)
{
    CommonImageUploadHandler handler;
    // The handler lives in this coroutine's frame and so outlasts the upload awaited below.
    handler.files = QList<QFileInfo>{QFileInfo(path)};
    auto upload = handler.upload();
    const auto results = co_await std::move(upload);
    if (results && !results->isEmpty() && results->first().success == true && results->first().url)
        co_return *results->first().url;
    co_return std::nullopt;
}
