// A bookstore on this machine for the ISBN look-up: a QTcpServer serving
// search and product pages written by hand for the look-up's text markers
// (never copies of a store's pages). Used by the look-up tests and by the
// book editor's screenshot program.
#pragma once

#include <QHash>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace desk_test {

// One canned reply. A null body means the path is unknown and a 404 is sent. With stall the server
// reads the request and never answers, so a test can watch a look-up that hangs.
struct Page {
  QByteArray contentType;
  QByteArray body;
  bool stall = false;
};

// A tiny HTTP/1.1 server: one page per path, "Connection: close".
class FixtureStore : public QObject {
public:
  // Listens on a free local port, which host() reports. Each accepted socket is served when data
  // arrives; when it disconnects it is counted and deleted later.
  FixtureStore() {
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
          ++disconnects;
          socket->deleteLater();
        });
      }
    });
  }
  // Uses the port chosen by listen, so it only makes sense after the constructor has run.
  QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

  // Keyed by path without the query string.
  QMap<QString, Page> pages;
  // Every request target in arrival order, query string included.
  QStringList requests;
  int disconnects = 0;

private:
  // Buffers each socket's bytes until the end of the headers, then takes the second
  // space-separated word of the request line as the target. For "GET /search?key=1 HTTP/1.1" the
  // recorded target is "/search?key=1" and the page looked up is "/search". Any request body is
  // ignored.
  void serve(QTcpSocket *socket) {
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (!buffer.contains("\r\n\r\n")) return;
    const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
    const QString target = QString::fromLatin1(requestLine.value(1));
    requests << target;
    const Page page = pages.value(target.section(QLatin1Char('?'), 0, 0));
    if (page.stall) return;
    // Content-Length is the body's byte count (0 for a 404), and the socket is closed after
    // writing, as the Connection header says.
    QByteArray response = "HTTP/1.1 " +
                          QByteArray(page.body.isNull() ? "404 Not Found" : "200 OK") +
                          "\r\nContent-Type: " + page.contentType +
                          "\r\nContent-Length: " + QByteArray::number(page.body.size()) +
                          "\r\nConnection: close\r\n\r\n" + page.body;
    socket->write(response);
    socket->disconnectFromHost();
  }

  QTcpServer m_server;
  // Holds each socket's bytes, so a request split over several reads is served only once its
  // headers are complete.
  QHash<QTcpSocket *, QByteArray> m_buffers;
};

// A search result page with one product, whose link is productAddress.
inline QByteArray searchPage(const QString &productAddress) {
  return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>搜索</title></head><body>\n"
                        "<div class=\"filter\">筛选</div>\n"
                        "<ul class=\"bigimg\" id=\"component_0__0__6612\">\n"
                        "<li><a title=\"小熊\" href=\"%1\"  target=\"_blank\" ><img "
                        "src=\"x.jpg\"></a></li>\n"
                        "</ul></body></html>\n")
      .arg(productAddress)
      .toUtf8();
}

// A product page with every marker the look-up reads.
inline QString productPage(const QString &titleLine) {
  // titleLine becomes the h1 content as given, so it may carry markup, as kPlainTitle does.
  return QStringLiteral(
             "<html><head><title>商品</title></head><body>\n"
             "<div class=\"head\" name=\"Title_pub\"><h1>%1</h1></div>\n"
             "<div class=\"price_d\"><p class=\"m_price\">定价<span "
             "id=\"originalPriceTag\">25.80</span></p></div>\n"
             "<div class=\"show_info_left\">作&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;者</div>"
             "<div class=\"show_info_right\"><a>张三</a> 著 <a>李四</a> 绘 <a>王五</a> 译</div>\n"
             "<div class=\"show_info_left\">出&nbsp;版&nbsp;社</div>"
             "<div class=\"show_info_right max_width\"><a>接力出版社</a></div>\n"
             "<div class=\"show_info_left\">出版时间</div>"
             "<div class=\"show_info_right max_width\">2013-09-01</div>\n"
             "<ul class=\"key\"><li>版 次：1</li><li>页 数：32</li><li>字 数：1000</li>"
             "<li>印刷时间：2014-01-02</li><li>开 本：16开</li><li>纸 张：铜版纸</li>"
             "<li>印 次：3</li><li>包 装：精装</li></ul>\n"
             "</body></html>\n")
      .arg(titleLine);
}

// A title with a trailing span, used where the look-up must separate the title from that span.
inline const QString kPlainTitle =
    QStringLiteral("小熊（精装）<span class=\"head_title_name\"> 给孩子的好书</span>");

} // namespace desk_test
