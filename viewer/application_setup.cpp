#include "viewer/application_setup.h"

#include "viewer/viewer_texts.h"
#include "viewer/window_look.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vork {

namespace {

// Qt's own texts (the file and colour dialogs, standard buttons) in Japanese,
// whatever the desktop's language, as the window's own texts are; English
// where the translations are not installed.
void loadJapaneseQtTexts(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

}  // namespace

void setUpApplication(QApplication& application) {
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    loadJapaneseQtTexts(application);
    QFont::insertSubstitution(QString::fromUtf8(kFontFamily),
                              QString::fromUtf8(kSubstituteFontFamily));
    application.setFont(programFont());
}

}  // namespace vork
