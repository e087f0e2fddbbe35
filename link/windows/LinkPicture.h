#pragma once

#include <QWidget>

// The wait window's picture: a total station on its tripod, linked by a cable to a laptop. Painted, so it is
// sharp at any screen scale; its size is the picture's, 231 x 67.
class LinkPicture : public QWidget {
    Q_OBJECT
public:
    explicit LinkPicture(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {231, 67}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
