// "网络查询" against a bookstore on this machine: a QTcpServer serves search
// and product pages written by hand for the look-up's text markers. Found,
// missing markers, subtitles, a GBK page, a page over the size cap, a stalled
// server, a product link on another host and an editor closed mid-request.
#include "desk_test_main.h"

#include "app_settings.h"
#include "edit_book_form.h"
#include "fixture_store.h"
#include "isbn_lookup.h"
#include "library_fixture.h"
#include "message_boxes.h"
#include "scripted_windows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QUrlQuery>

#include <memory>

using namespace desk;
using namespace desk_test;

class IsbnLookupTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Both hosts point at the local store, so the search and the product request go to one server.
  // The store's recorded requests are then counted by the tests. Message boxes are answered with
  // Ok and their texts are collected in m_messages.
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    m_store = std::make_unique<FixtureStore>();
    m_library->context().settings.isbnSearchHost = m_store->host();
    m_library->context().settings.isbnProductHost = m_store->host();
    m_library->context().lookupTransferTimeoutMs = 5000;
    answerBoxes(m_messages, QMessageBox::Ok);
  }
  // The store is destroyed before the library fixture, in the reverse order of init.
  void cleanup() {
    setMessageBoxResponder({});
    m_store.reset();
    m_library.reset();
  }

  // The settings here are search host, product host, timeout in ms and byte cap, as
  // failuresSayWhatFailed shows with 300 and 4096. The '&' and '#' in the ISBN must stay inside
  // the single "key" item. Exactly three items prove "type=x" did not become its own item, and
  // "type" keeps its fixed value.
  void searchAddressCarriesTheIsbnAsAQueryItem() {
    IsbnLookup lookup;
    lookup.setSettings({QStringLiteral("http://search.example"), {}, 1000, 1000});
    const QUrl url = lookup.searchUrl(QStringLiteral("978&type=x#y"));
    QCOMPARE(url.host(), QStringLiteral("search.example"));
    QCOMPARE(url.path(), QStringLiteral("/"));
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded),
             QStringLiteral("978&type=x#y"));
    QCOMPARE(query.queryItemValue(QStringLiteral("type")), QStringLiteral("01.00.00.00.00.00"));
    QCOMPARE(query.queryItemValue(QStringLiteral("category_path")),
             QStringLiteral("01.00.00.00.00.00"));
    QCOMPARE(query.queryItems().size(), 3);
  }

  // GBK and GB2312 declarations are fed GB18030 bytes and must read back. Undeclared pages in
  // UTF-8 or GB18030 must also decode correctly without any declaration.
  void pagesDecodeByTheirCharset_data() {
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("bytesIn");
    QTest::addColumn<bool>("readsBack");
    QTest::newRow("header UTF-8") << QByteArray("text/html; charset=utf-8") << QByteArray()
                                  << QByteArray("UTF-8") << true;
    QTest::newRow("header GBK") << QByteArray("text/html; charset=GBK") << QByteArray()
                                << QByteArray("GB18030") << true;
    QTest::newRow("header GB2312") << QByteArray("text/html;charset=\"gb2312\"") << QByteArray()
                                   << QByteArray("GB18030") << true;
    QTest::newRow("meta GBK") << QByteArray("text/html") << QByteArray("<meta charset=\"gbk\">")
                              << QByteArray("GB18030") << true;
    // The declared charset wins over a guess: UTF-8 bytes read as GBK differ.
    QTest::newRow("meta GBK over UTF-8 bytes")
        << QByteArray("text/html") << QByteArray("<meta charset=\"gbk\">") << QByteArray("UTF-8")
        << false;
    QTest::newRow("undeclared UTF-8")
        << QByteArray("text/html") << QByteArray() << QByteArray("UTF-8") << true;
    QTest::newRow("undeclared GB18030")
        << QByteArray("text/html") << QByteArray() << QByteArray("GB18030") << true;
  }
  // The head is ASCII, so its Latin-1 reading equals its text. readsBack false means the decoded
  // page must differ from it.
  void pagesDecodeByTheirCharset() {
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, bytesIn);
    QFETCH(bool, readsBack);
    const QString text = QStringLiteral("小熊和月亮");
    QStringEncoder encoder(bytesIn.constData());
    const QByteArray body = head + encoder.encode(text);
    QCOMPARE(decodePage(body, contentType) == QString::fromLatin1(head) + text, readsBack);
  }

  // Every row expects 小熊. Subtitle spans before or after the title must not end up in it, and the
  // charset may come from the header or from a meta tag.
  void lookUpFillsTheEditor_data() {
    QTest::addColumn<QString>("titleLine");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("title");
    QTest::newRow("found") << kPlainTitle << QByteArray("utf-8") << QStringLiteral("小熊");
    QTest::newRow("subtitle after the title")
        << QStringLiteral("小熊<span class=\"head_title_name\">好书</span><span "
                          "class=\"subtitle\">副题</span>")
        << QByteArray("utf-8") << QStringLiteral("小熊");
    QTest::newRow("subtitle before the title")
        << QStringLiteral("<span class=\"subtitle\">丛书</span>小熊<span "
                          "class=\"head_title_name\">好书</span>")
        << QByteArray("utf-8") << QStringLiteral("小熊");
    QTest::newRow("GBK page") << kPlainTitle << QByteArray("GBK") << QStringLiteral("小熊");
    QTest::newRow("GBK named by meta")
        << kPlainTitle << QByteArray("meta") << QStringLiteral("小熊");
  }
  void lookUpFillsTheEditor() {
    QFETCH(QString, titleLine);
    QFETCH(QByteArray, charset);
    QFETCH(QString, title);
    // "meta": no charset in the header, the page names GBK itself.
    const bool chinese = charset != "utf-8";
    QString page = productPage(titleLine);
    if (charset == "meta")
      page.prepend(QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                                  "charset=gbk\">\n"));
    QStringEncoder encoder(chinese ? "GB18030" : "UTF-8");
    const QByteArray body = encoder.encode(page);
    QVERIFY(!encoder.hasError());
    // Makes sure the Chinese rows really produce bytes that differ from UTF-8.
    if (chinese) QVERIFY(body != page.toUtf8());
    // The "meta" row's header carries no charset. Other rows get, for example, "text/html;
    // charset=GBK".
    const QByteArray contentType =
        charset == "meta" ? QByteArray("text/html") : "text/html; charset=" + charset;
    // The search page at "/" links to the product page on the same host, which is served with the
    // row's content type.
    m_store->pages[QStringLiteral("/")] = {"text/html; charset=utf-8",
                                           searchPage(m_store->host() + "/25000001.html")};
    m_store->pages[QStringLiteral("/25000001.html")] = {contentType, body};

    TfrmEditBook editor(m_library->context());
    tbook_record book;
    book.ISBN = "9787544800001";
    editor.setrecord(book);
    editor.lookupButton()->click();
    // The button text changes as soon as the click returns. QTRY then waits for it to come back,
    // which marks the end of the look-up.
    QCOMPARE(editor.lookupButton()->text(), QStringLiteral("稍等..."));
    QTRY_COMPARE(editor.lookupButton()->text(), QStringLiteral("网络查询"));
    QCOMPARE(m_messages, QStringList());
    // Two requests: the search, which carries the ISBN as key, and then the product page.
    QCOMPARE(m_store->requests.size(), 2);
    QVERIFY(m_store->requests[0].contains(QStringLiteral("key=9787544800001")));
    QCOMPARE(editor.edit("edtName")->text(), title);
    QCOMPARE(editor.edit("edtAuthors")->text(), QStringLiteral("张三 李四"));
    QCOMPARE(editor.edit("edtTranslators")->text(), QStringLiteral("王五"));
    QCOMPARE(editor.edit("edtPublisher")->text(), QStringLiteral("接力出版社"));
    QCOMPARE(editor.edit("edtPrice")->text(), QStringLiteral("25.80"));
    QCOMPARE(editor.edit("edtPublished")->text(), QStringLiteral("20130901"));
    QCOMPARE(editor.edit("edtPrinted")->text(), QStringLiteral("20140102"));
    QCOMPARE(editor.edit("edtEdition")->text(), QStringLiteral("1"));
    QCOMPARE(editor.edit("edtImpression")->text(), QStringLiteral("3"));
    QCOMPARE(editor.combo("cbxSize")->currentText(), QStringLiteral("16开"));
    QCOMPARE(editor.combo("cbxPaper")->currentText(), QStringLiteral("铜版纸"));
    QCOMPARE(editor.combo("cbxPack")->currentText(), QStringLiteral("精装"));
    QVERIFY(editor.errorText().isEmpty());
  }

  // The last column is the number of requests the store should see. An empty search column is
  // filled in by the test with a link page.
  void missingMarkersFindNothing_data() {
    QTest::addColumn<QByteArray>("search");
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<int>("requests");
    QTest::newRow("no product list")
        << QByteArray("<html><body>没有结果</body></html>") << QByteArray() << 1;
    QTest::newRow("product link on another host") << QByteArray() // filled below
                                                  << QByteArray("<html>unused</html>") << 1;
    QTest::newRow("product page without markers")
        << QByteArray("") << QByteArray("<html><body>页面改版了</body></html>") << 2;
  }
  void missingMarkersFindNothing() {
    QFETCH(QByteArray, search);
    QFETCH(QByteArray, product);
    QFETCH(int, requests);
    // A "localhost" link names the same server under a different host. The lookup does not follow
    // it, so only the search request is counted.
    if (search.isEmpty()) {
      // The same server under another name is another host.
      const QString host = QString::fromLatin1(QTest::currentDataTag()).contains("another")
                               ? QString(m_store->host()).replace("127.0.0.1", "localhost")
                               : m_store->host();
      search = searchPage(host + "/25000001.html");
    }
    m_store->pages[QStringLiteral("/")] = {"text/html; charset=utf-8", search};
    // The first row's product is a null QByteArray, so no product page is registered at all.
    if (!product.isNull())
      m_store->pages[QStringLiteral("/25000001.html")] = {"text/html; charset=utf-8", product};

    TfrmEditBook editor(m_library->context());
    tbook_record book;
    book.bookname = "旧书名";
    book.ISBN = "9787544800001";
    editor.setrecord(book);
    editor.lookupButton()->click();
    QTRY_COMPARE(editor.lookupButton()->text(), QStringLiteral("网络查询"));
    QCOMPARE(m_messages, QStringList{QStringLiteral("貌似这次手气不怎么好，找不到这本书!")});
    QCOMPARE(m_store->requests.size(), requests);
    // Even the old name 旧书名 is cleared when nothing is found.
    for (const char *box : {"edtName", "edtAuthors", "edtTranslators", "edtPublisher", "edtPrice"})
      QCOMPARE(editor.edit(box)->text(), QString());
  }

  void failuresSayWhatFailed_data() {
    QTest::addColumn<bool>("stall");
    QTest::addColumn<QString>("failure");
    // 64 KiB of body exceeds the 4096-byte cap. The stalled row holds the response past the 300 ms
    // limit.
    QTest::newRow("body over the cap") << false << QStringLiteral("页面超过 4096 字节");
    QTest::newRow("stalled server") << true << QStringLiteral("300 毫秒内没有读完页面");
  }
  void failuresSayWhatFailed() {
    QFETCH(bool, stall);
    QFETCH(QString, failure);
    Page page{"text/html; charset=utf-8", QByteArray(64 * 1024, 'x'), stall};
    m_store->pages[QStringLiteral("/")] = page;
    IsbnLookup lookup;
    // A fresh IsbnLookup outside the editor, with the small limits the expected failure texts
    // quote.
    lookup.setSettings({m_store->host(), m_store->host(), 300, 4096});
    QSignalSpy finished(&lookup, &IsbnLookup::finished);
    lookup.start(QStringLiteral("9787544800001"));
    QVERIFY(finished.wait(10000));
    const auto outcome = finished.at(0).at(0).value<IsbnLookupOutcome>();
    QVERIFY2(outcome.failure.contains(failure), qPrintable(outcome.failure));
    // The failure text is a single line, beginning with "get " and containing the reason. After
    // finished is emitted, the product is unread and the lookup no longer runs.
    QVERIFY(outcome.failure.startsWith(QStringLiteral("get ")));
    QVERIFY(!outcome.failure.contains(QLatin1Char('\n')));
    QVERIFY(!outcome.productRead);
    QVERIFY(!lookup.running());
  }

  void closingTheEditorAbortsTheRequest_data() {
    QTest::addColumn<bool>("close");
    QTest::newRow("editor closed") << true;
    QTest::newRow("another record") << false;
  }
  // Closing the editor and loading a record again must both abort the look-up in flight.
  void closingTheEditorAbortsTheRequest() {
    QFETCH(bool, close);
    // The stall flag keeps this page from ever being sent, so the request stays open until it is
    // aborted.
    m_store->pages[QStringLiteral("/")] = {"text/html", QByteArray("never sent"), true};
    TfrmEditBook editor(m_library->context());
    QSignalSpy finished(&editor.lookup(), &IsbnLookup::finished);
    tbook_record book;
    book.bookname = "月亮";
    book.ISBN = "9787544800001";
    editor.setrecord(book);
    editor.show();
    editor.lookupButton()->click();
    // Waits until the store has received the request, so the abort hits a request already in
    // flight.
    QTRY_COMPARE(m_store->requests.size(), 1);
    QVERIFY(editor.lookup().running());
    if (close)
      editor.reject();
    else
      editor.setrecord(book);
    // The abort takes effect at once. The lookup is not running and the button is restored right
    // after the call, finished is never emitted, and the record's name stays.
    QVERIFY(!editor.lookup().running());
    QCOMPARE(editor.lookupButton()->text(), QStringLiteral("网络查询"));
    // The server sees the connection go.
    QTRY_COMPARE(m_store->disconnects, 1);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(editor.edit("edtName")->text(), QStringLiteral("月亮"));
  }

  // An empty ISBN only shows the prompt. No request reaches the store.
  void emptyIsbnAsksForOne() {
    TfrmEditBook editor(m_library->context());
    editor.setrecord(tbook_record{});
    editor.lookupButton()->click();
    QCOMPARE(m_messages, QStringList{QStringLiteral("请输入ISBN后重试！")});
    QVERIFY(m_store->requests.isEmpty());
  }

private:
  std::unique_ptr<LibraryFixture> m_library;
  std::unique_ptr<FixtureStore> m_store;
  QStringList m_messages;
};

DESK_TEST_MAIN(IsbnLookupTest)
#include "isbn_lookup_test.moc"
