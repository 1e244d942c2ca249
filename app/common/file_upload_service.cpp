/*
 * Hands a finished form to the HTTP client and passes its JSON answer on unchanged.
 */
#include "common/file_upload_service.h"

#include "http/http_manager.h"

QCoro::Task<jsonmap::Json> FileUploadService::upload(MultipartForm form)
{
    auto request = HttpManager::instance().uploadAsync<jsonmap::Json>(std::move(form), QStringLiteral("api/upload"));
    co_return co_await std::move(request);
}
