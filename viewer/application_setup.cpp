#include "application_setup.h"

#include "texts.h"
#include "viewer_texts.h"

#include <QApplication>
#include <QFont>

namespace vork {

void SetUpApplication(QApplication& application) {
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    QFont font(QString::fromUtf8(kFontFamily));
    font.setPixelSize(kFontPixelSize);
    application.setFont(font);
}

}  // namespace vork
