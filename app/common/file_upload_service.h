#pragma once
// The back end's file store: one multipart request per file. Awaited; yields
// the answer's data (the stored file's address) and fails with HttpError.

#include <qcoro/qcorotask.h>

#include "http/multipart_form.h"
#include "models/json_mapping.h"

class FileUploadService
{
public:
    static QCoro::Task<jsonmap::Json> upload(MultipartForm form);
};
