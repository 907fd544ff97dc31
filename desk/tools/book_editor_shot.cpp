// Shows the book editor filled by a look-up against the hand-written local
// bookstore (tests/fixture_store.h), for the README's screenshot:
//   Xvfb :96 & DISPLAY=:96 book_editor_shot & ... import -window root shot.png
// The window stays open until it is closed.
#include "app_settings.h"
#include "desk_context.h"
#include "edit_book_form.h"
#include "fixture_store.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

int main(int argc, char **argv) {
  QApplication application(argc, argv);
  desk_test::FixtureStore store;
  store.pages[QStringLiteral("/")] = {"text/html; charset=utf-8",
                                      desk_test::searchPage(store.host() + "/25000001.html")};
  store.pages[QStringLiteral("/25000001.html")] = {
      "text/html; charset=utf-8", desk_test::productPage(desk_test::kPlainTitle).toUtf8()};

  desk::TAppSettings settings;
  settings.isbnSearchHost = store.host();
  settings.isbnProductHost = store.host();
  desk::DeskContext context(settings);
  desk::TfrmEditBook editor(context);
  tbook_record book;
  book.ISBN = "9787544800001";
  book.booksize = 16;
  book.lang = 2052;
  editor.setrecord(book);
  editor.move(20, 20);
  editor.show();
  editor.lookupButton()->click();
  QObject::connect(&editor, &QDialog::finished, &application, &QApplication::quit);
  return application.exec();
}
