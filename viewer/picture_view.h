#pragma once
// Image1: shows the picture file last loaded, covering the whole area it is
// given. Stretch off: one screen pixel per picture pixel from the top-left
// corner, the rest in the window's background colour. Stretch on: scaled to
// fill, width and height independently, nearest neighbour. Given a hint, it
// shows that instead, in the middle, and reports a click on it.

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vork {

class PictureView : public QWidget {
    Q_OBJECT

public:
    explicit PictureView(QWidget* parent = nullptr);

    // Reads the file at path and shows it; an empty file shows nothing.
    // Throws StreamError when the file cannot be opened and ViewerError
    // naming it when it holds no readable BMP; the previous picture and
    // bytes stay then.
    void loadFromFile(const std::string& path);

    // The bytes of the file last loaded, exactly as read; nothing when no
    // file has been loaded since the view was made.
    const std::optional<std::vector<std::uint8_t>>& loadedFile() const { return loadedFile_; }
    // The picture on display; a null image when the view is blank.
    const QImage& picture() const { return picture_; }

    bool stretch() const { return stretch_; }
    void setStretch(bool stretch);

    // A text shown in place of any picture while it is not empty.
    void setHint(const QString& hint);

signals:
    // A left click on the view while it shows its hint.
    void hintClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<std::vector<std::uint8_t>> loadedFile_;
    QImage picture_;  // converted for drawing
    bool stretch_ = false;
    QString hint_;
};

}  // namespace vork
