// The program speaks the system's user interface language when it ships a
// translation for it, and English, the language of its source texts,
// otherwise. Its own texts and Qt's (a box's buttons) are translated; which
// language is taken follows the system alone, never a setting.
#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

// The translation for `preferred`, the system's user interface languages
// best first ("de-AT" or "de_AT"), among `shipped` ("de", "pt_BR"). Each
// preferred language in turn: the same variant, the bare language, then
// another variant of it (pt-PT gets pt_BR when neither pt_PT nor pt is
// shipped). English, the source, ends the search. Empty: English.
QString choose_language(const QStringList& preferred, const QStringList& shipped);

// The languages whose translations are compiled into the program.
QStringList shipped_languages();

// The program's and Qt's translations for the system's language, installed
// for as long as this lives. UI thread, after the application is made.
class Translations {
  public:
    Translations();
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // The language in use; empty for English.
    [[nodiscard]] QString language() const { return language_; }

  private:
    QString language_;
    QTranslator program_;
    QTranslator qt_;
};
