#pragma once
// A wrap of selectable tags. The selection lives in the caller's TagInfo
// records, which a tap changes in place before the tap action hears of it.
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

struct TagInfo
{
    QVariant id{};
    std::optional<QString> text{};
    std::optional<bool> selected{};  // absent: not selected
};

class WrapTagsWidget : public QWidget
{
    Q_OBJECT
public:
    // Mode 1: single choice; any other mode: multiple choice.
    WrapTagsWidget(QList<std::shared_ptr<TagInfo>> tags, int mode, std::function<void(const TagInfo&)> onTap,
                   QWidget* parent = nullptr);

    void tapTag(int index);
    QList<QWidget*> tagWidgets() const { return m_tagWidgets; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    int layoutTags(int width, bool place) const;

    QList<std::shared_ptr<TagInfo>> m_tags;
    int m_mode;
    std::function<void(const TagInfo&)> m_onTap;
    QList<QWidget*> m_tagWidgets;
    // The flags as the wrap was last built.
    QList<bool> m_builtFlags;
};
