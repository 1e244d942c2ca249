#pragma once
// The answer of an awaited request as a value: its data, or its failure. A page
// continues on it with QCoro::connect(answerOf(...), page, ...), so that the
// continuation runs only while the page is there.

#include <optional>
#include <qcoro/qcorotask.h>

#include "http/http_error.h"
#include "models/json_mapping.h"

struct HttpAnswer
{
    jsonmap::Json data;
    std::optional<HttpError> error;
};

// Any other failure than an HttpError arrives as one with the code "UNKNOWN".
QCoro::Task<HttpAnswer> answerOf(QCoro::Task<jsonmap::Json> request);
// The failure of a request without data, none when it succeeded; converted as
// answerOf converts.
QCoro::Task<std::optional<HttpError>> failureOf(QCoro::Task<> request);
