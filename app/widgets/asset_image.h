#pragma once
// Picture assets by the names screens use ("images/icon_default.png"): they
// live in the program's resources under ":/", so a missing one gives a null
// picture rather than a file look-up on disk.
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

class AssetImage
{
public:
    // The resource path of an asset name.
    static QString resourcePath(const QString& name);
    static bool exists(const QString& name);
    // The picture, optionally with every opaque pixel painted in `tint`.
    static QPixmap pixmap(const QString& name, std::optional<QColor> tint = std::nullopt);
};

// Shows a picture stretched to fill its box (or cropped to cover it).
class AssetImageView : public QWidget
{
    Q_OBJECT
public:
    enum class Fit { fill, cover };
    AssetImageView(QPixmap picture, QSizeF size, Fit fit = Fit::fill, QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }
    // The asset name it shows, when it came from one (for tests).
    QString assetName;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QSizeF m_size;
    Fit m_fit;
};
