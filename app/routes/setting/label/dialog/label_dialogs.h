#pragma once
// The label designer's three small dialogs, each with a title bar (title at
// the left, the orange close icon at the right, which closes without result):
//   LabelSettingDialog   one entry of a list; closes with [position, text]
//   LabelSizeEditDialog  width and height in mm; closes with [width, height] texts
//   LabelTextEditDialog  one text; closes with the text (possibly empty)

#include "widgets/base_center_dialog.h"

#include <QString>
#include <QPointer>
#include <QStringList>

#include <cstdint>

class QLineEdit;
class QPlainTextEdit;

class LabelSettingDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    LabelSettingDialog(QString currentText, QStringList texts, QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), currentText(std::move(currentText)), texts(std::move(texts))
    {
        setObjectName("LabelSettingDialog");
    }
    BaseCenterDialogState* buildState() override;

    const QString currentText;
    const QStringList texts;
};

class _LabelSettingDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    QWidget* buildChildWidget() override;
    void tapItem(int index);
};

class LabelSizeEditDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    LabelSizeEditDialog(int64_t width, int64_t height, QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), width(width), height(height)
    {
        setObjectName("LabelSizeEditDialog");
    }
    BaseCenterDialogState* buildState() override;

    const int64_t width;
    const int64_t height;
};

class _LabelSizeEditDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    void initState() override;
    QWidget* buildChildWidget() override;
    // Closes with both texts; a size no label printer takes (empty, 0, or
    // beyond LabelLimits) is refused with a message and the dialog stays.
    void complete();

    QString widthText;
    QString heightText;
};

class LabelTextEditDialog : public BaseCenterDialog
{
    Q_OBJECT
public:
    explicit LabelTextEditDialog(QString text, QWidget* parent = nullptr)
        : BaseCenterDialog(std::nullopt, parent), text(std::move(text))
    {
        setObjectName("LabelTextEditDialog");
    }
    BaseCenterDialogState* buildState() override;

    const QString text;
};

class _LabelTextEditDialogState : public BaseCenterDialogState
{
    Q_OBJECT
public:
    void initState() override;
    QWidget* buildChildWidget() override;
    void onBuildFinish() override;

    QString text;

private:
    QPointer<QPlainTextEdit> m_editor;
};
