// A QR code of a text, drawn black on white and scaled to fit its box. The
// text keeps its case (payment links are case-sensitive). An empty text, or
// one too long for a code, draws nothing.
#ifndef ZARVEK_QR_CODE_VIEW_H
#define ZARVEK_QR_CODE_VIEW_H

#include <QString>
#include <QWidget>

#include <vector>

class QrCodeView : public QWidget
{
    Q_OBJECT
public:
    explicit QrCodeView(const QString& text, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    // Modules per side; 0 when no code is drawn.
    int moduleCount() const { return m_width; }
    // Whether the module at (x, y) is dark.
    bool isDark(int x, int y) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_width = 0;
    std::vector<bool> m_modules;
};

// A stack of layers that all fill the widget, drawn in the order added.
class LayerStack : public QWidget
{
    Q_OBJECT
public:
    explicit LayerStack(QWidget* parent = nullptr) : QWidget(parent) {}
    void addLayer(QWidget* layer);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

#endif
