#pragma once
// A multipart form for HttpManager::uploadAsync: text fields and files, sent in
// the order they were added. A file is read from disk when the form is sent.

#include <QString>

#include <vector>

struct MultipartForm
{
    struct Part
    {
        QString name;
        QString value;        // a text field's value
        QString filePath;     // a file's path; empty for a text field
        QString fileName;     // the name the file is sent under
        QString contentType;  // the file's content type
        bool isFile() const { return !filePath.isEmpty(); }
    };

    MultipartForm& addField(const QString& name, const QString& value)
    {
        parts.push_back({name, value, {}, {}, {}});
        return *this;
    }
    MultipartForm& addFile(const QString& name, const QString& filePath, const QString& fileName,
                           const QString& contentType)
    {
        parts.push_back({name, {}, filePath, fileName, contentType});
        return *this;
    }

    std::vector<Part> parts;
};
