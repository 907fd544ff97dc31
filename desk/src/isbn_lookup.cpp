/*
 * Runs an ISBN look-up as two asynchronous GETs that share one reply slot, one body buffer and one
 * deadline timer, so only one transfer runs at a time. start() fetches the search page. onFinished
 * decodes it and takes the product link; only when onProductHost accepts that link does it fetch
 * and read the product page. Every ending goes through finish(), either directly or via fail();
 * only abort() ends a look-up without emitting finished.
 */
#include "isbn_lookup.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrlQuery>

#include <optional>

namespace desk {

namespace {

// Latin-1 maps every byte to one character, so any header or page head can be searched; e.g.
// 'charset="GBK"' gives "GBK".
QByteArray charsetIn(const QByteArray &text) {
  static const QRegularExpression charset(
      QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_\\-]+)"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = charset.match(QString::fromLatin1(text));
  return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// The decoded text, or nothing when the charset is unknown. *clean tells
// whether every byte decoded.
std::optional<QString> decodeWith(QByteArray name, const QByteArray &body, bool *clean) {
  name = name.toLower();
  // GB2312 and GBK pages are read as their superset GB18030.
  if (name == "gb2312" || name == "gbk" || name == "x-gbk") name = "GB18030";
  QStringDecoder decoder(name.constData());
  if (!decoder.isValid()) return std::nullopt;
  QString text = decoder.decode(body);
  *clean = !decoder.hasError();
  return text;
}

constexpr const char *kAccept = "text/plain, text/html, text/xml, text/xml-external-parsed-entity, "
                                "application/octet-stream, image/*";
constexpr const char *kUserAgent =
    "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 6.1; Trident/4.0)";

} // namespace

// The order of choice is: a charset from the Content-Type, else one from the first 4096 bytes,
// used whenever Qt knows it; then UTF-8, but only if every byte decodes; then GB18030. E.g.
// "text/html; charset=gbk" and undeclared bytes that are not UTF-8 both end in GB18030.
QString decodePage(const QByteArray &body, const QByteArray &contentType) {
  QByteArray charset = charsetIn(contentType);
  if (charset.isEmpty()) charset = charsetIn(body.left(4096));
  bool clean = false;
  if (!charset.isEmpty()) {
    if (std::optional<QString> text = decodeWith(charset, body, &clean)) return *text;
  }
  std::optional<QString> text = decodeWith("UTF-8", body, &clean);
  if (text && clean) return *text;
  std::optional<QString> chinese = decodeWith("GB18030", body, &clean);
  return chinese ? *chinese : QString::fromUtf8(body);
}

IsbnLookup::IsbnLookup(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_deadline(new QTimer(this)) {
  m_network->setCookieJar(new QNetworkCookieJar(m_network));
  // A redirect never leaves the host that was asked.
  m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
  m_deadline->setSingleShot(true);
  connect(m_deadline, &QTimer::timeout, this, [this] {
    const QString address = m_reply ? m_reply->url().toString() : QString();
    fail(QStringLiteral("get %1 failed: %2 毫秒内没有读完页面，已放弃")
             .arg(address)
             .arg(m_settings.transferTimeoutMs));
  });
}

IsbnLookup::~IsbnLookup() {
  abort();
}

QUrl IsbnLookup::searchUrl(const QString &isbn) const {
  QUrl url(m_settings.searchHost + QLatin1Char('/'));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("key"), isbn);
  query.addQueryItem(QStringLiteral("category_path"), QStringLiteral("01.00.00.00.00.00"));
  query.addQueryItem(QStringLiteral("type"), QStringLiteral("01.00.00.00.00.00"));
  url.setQuery(query);
  return url;
}

// Clearing the outcome keeps the fields of an earlier book out of this one.
void IsbnLookup::start(const QString &isbn) {
  abort();
  m_outcome = {};
  get(searchUrl(isbn), Stage::Search);
}

// m_reply is cleared first so running() is already false. The reply is disconnected before abort()
// so the finished signal the aborted reply still emits never reaches onFinished.
void IsbnLookup::abort() {
  m_deadline->stop();
  if (QNetworkReply *reply = m_reply.data()) {
    m_reply.clear();
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
}

// Scheme, host and port must all match, with -1 standing for an absent port on both sides. An
// address carrying user information is refused.
bool IsbnLookup::onProductHost(const QUrl &url) const {
  const QUrl host(m_settings.productHost);
  return url.isValid() && url.scheme() == host.scheme() && url.host() == host.host() &&
         url.port(-1) == host.port(-1) && url.userInfo().isEmpty();
}

// Stage and body are reset before the request goes out, since onReadyRead and onFinished read
// them.
void IsbnLookup::get(const QUrl &url, Stage stage) {
  QNetworkRequest request(url);
  request.setRawHeader("Accept", kAccept);
  request.setRawHeader("Cache-Control", "no-cache");
  request.setRawHeader("User-Agent", kUserAgent);
  request.setTransferTimeout(m_settings.transferTimeoutMs);
  m_stage = stage;
  m_body.clear();
  m_reply = m_network->get(request);
  connect(m_reply, &QNetworkReply::readyRead, this, &IsbnLookup::onReadyRead);
  connect(m_reply, &QNetworkReply::finished, this, &IsbnLookup::onFinished);
  // Also a server that trickles bytes ends at the deadline.
  m_deadline->start(m_settings.transferTimeoutMs);
}

void IsbnLookup::onReadyRead() {
  m_body += m_reply->readAll();
  if (m_body.size() > m_settings.maxBodyBytes)
    fail(QStringLiteral("get %1 failed: 页面超过 %2 字节，已放弃")
             .arg(m_reply->url().toString())
             .arg(m_settings.maxBodyBytes));
}

// The size cap is checked again because the last readAll may push the body over it.
void IsbnLookup::onFinished() {
  QNetworkReply *reply = m_reply.data();
  if (!reply) return;
  m_deadline->stop();
  m_body += reply->readAll();
  const QString address = reply->url().toString();
  if (reply->error() == QNetworkReply::OperationCanceledError) {
    // The transfer time-out of the request cancels it.
    fail(QStringLiteral("get %1 failed: %2 毫秒内没有读完页面，已放弃")
             .arg(address)
             .arg(m_settings.transferTimeoutMs));
    return;
  }
  if (reply->error() != QNetworkReply::NoError) {
    fail(QStringLiteral("get %1 failed: %2").arg(address, reply->errorString()));
    return;
  }
  if (m_body.size() > m_settings.maxBodyBytes) {
    fail(QStringLiteral("get %1 failed: 页面超过 %2 字节，已放弃")
             .arg(address)
             .arg(m_settings.maxBodyBytes));
    return;
  }
  const QString page =
      decodePage(m_body, reply->header(QNetworkRequest::ContentTypeHeader).toString().toLatin1());
  // Cleared before the next get() or finish(), so running() is false while finished is emitted and
  // a receiver can start a new look-up.
  m_reply.clear();
  reply->deleteLater();
  if (m_stage == Stage::Search) {
    const QString product = productAddressFromSearchPage(page, m_settings.productHost);
    const QUrl productUrl(product, QUrl::StrictMode);
    // A missing or foreign product link is not a failure: the outcome has productRead false and no
    // failure text.
    if (product.isEmpty() || !onProductHost(productUrl)) {
      finish();
      return;
    }
    // Recorded first, so the product address survives a failed product fetch.
    m_outcome.book.productUrl = product;
    get(productUrl, Stage::Product);
    return;
  }
  readProductPage(page, m_outcome.book);
  m_outcome.productRead = true;
  finish();
}

void IsbnLookup::fail(const QString &text) {
  abort();
  m_outcome.failure = text;
  finish();
}

// Copied before the emit, so a receiver that calls start() and resets m_outcome does not change
// what it was given.
void IsbnLookup::finish() {
  tidyLookupResult(m_outcome.book);
  const IsbnLookupOutcome outcome = m_outcome;
  Q_EMIT finished(outcome);
}

} // namespace desk
