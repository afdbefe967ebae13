#pragma once
// The object a page's bridge script talks to over the web channel (see
// HtmlView::enableBridge): reports go from the page to C++, calls from C++
// to the page. A report of kind "ready" is the page coming up; other kinds
// are the page's own events (with what the page script puts in `data`).
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace platform::html {

class PageBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    // Called by the page's bridge script.
    void report(const QString& kind, const QVariantMap& data);

signals:
    // A report of the page, to C++.
    void reported(const QString& kind, const QVariantMap& data);
    // A call to the page: the handler the page script set with
    // `tessalyPage.on(kind, handler)` gets `data`.
    void call(const QString& kind, const QVariantMap& data);
};

}  // namespace platform::html
