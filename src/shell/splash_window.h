#pragma once
#include <QElapsedTimer>
#include <QWidget>

class QFrame;
class QLabel;

namespace wn {

class PictureCache;

// The splash window shown while the program starts, with its progress bar.
class SplashWindow final : public QWidget
{
    Q_OBJECT
public:
    // pictures: where its picture is kept between starts (none: drawn).
    explicit SplashWindow(QWidget* parent = nullptr, PictureCache* pictures = nullptr);
    void SetPercent(int percent);
    int percent() const { return percent_; }

signals:
    // The window is on screen (first painted, or a second after it was shown on a platform
    // that does not paint): start-up goes on from here.
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* splashLabel = nullptr;
    QFrame* progressStrip = nullptr; // the white strip
    QFrame* progressFill = nullptr;  // the bar
    int percent_ = 0;
    QElapsedTimer lastPainted_;
    bool announced_ = false;
    void announce();
};

} // namespace wn
