#pragma once
// The frame of a docked HTML pane (the library, the lesson): it holds the
// pane's view, filling it, and starts at a pane's width beside the pages.
#include <QVBoxLayout>
#include <QWidget>

namespace coursewright {

template <class ViewType>
class CPaneFrame : public QWidget {
public:
    explicit CPaneFrame(const QString& name, QWidget* parent = nullptr) : QWidget(parent), m_view(new ViewType(this))
    {
        setObjectName(name);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        resize(sizeHint());
    }
    ViewType* View() const { return m_view; }
    QSize sizeHint() const override { return {300, 500}; }

private:
    ViewType* m_view;
};

}  // namespace coursewright
