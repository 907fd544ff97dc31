// IsbnLookup: the book editor's "网络查询" over the network, asynchronous so
// the desk never waits on a store. It GETs the search page (the ISBN as a
// query item of the address), follows the first product link only when it
// lies on the configured product host, reads the product page and reports
// one outcome. Every transfer has a time-out and a size cap; pages are
// decoded by their declared charset (GBK/GB18030 as well as UTF-8).
#pragma once

#include "isbn_page_reader.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace desk {

struct IsbnLookupSettings {
  // Scheme and host (and port), without a path: "http://search.dangdang.com".
  QString searchHost;
  QString productHost;
  // A transfer that has not finished after this long fails.
  int transferTimeoutMs = 20000;
  qint64 maxBodyBytes = 4 * 1024 * 1024;
};

struct IsbnLookupOutcome {
  // The product page was read (the fields may still be empty).
  bool productRead = false;
  // One line saying what failed; empty when nothing failed.
  QString failure;
  BookLookupResult book;
};

// The text of a page in the charset its header or its <meta> names; without
// one, UTF-8 when the bytes are UTF-8, else GB18030.
QString decodePage(const QByteArray &body, const QByteArray &contentType);

class IsbnLookup : public QObject {
  Q_OBJECT
public:
  explicit IsbnLookup(QObject *parent = nullptr);
  ~IsbnLookup() override;

  void setSettings(const IsbnLookupSettings &settings) { m_settings = settings; }
  const IsbnLookupSettings &settings() const { return m_settings; }

  // Starts a look-up (aborting one that runs); finished follows later.
  void start(const QString &isbn);
  // Stops a running look-up; finished is not emitted for it.
  void abort();
  bool running() const { return !m_reply.isNull(); }

  // The search page's address for the ISBN.
  QUrl searchUrl(const QString &isbn) const;

Q_SIGNALS:
  void finished(const desk::IsbnLookupOutcome &outcome);

private:
  enum class Stage { Search, Product };
  void get(const QUrl &url, Stage stage);
  void onReadyRead();
  void onFinished();
  void fail(const QString &text);
  void finish();
  bool onProductHost(const QUrl &url) const;

  IsbnLookupSettings m_settings;
  QNetworkAccessManager *m_network;
  QTimer *m_deadline;
  QPointer<QNetworkReply> m_reply;
  Stage m_stage = Stage::Search;
  QByteArray m_body;
  QString m_failure;
  IsbnLookupOutcome m_outcome;
};

} // namespace desk
