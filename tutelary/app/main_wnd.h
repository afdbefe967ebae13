#pragma once
// The pupil's main window: who is logged in and the link to the teacher, the
// lesson's items with the page the teacher shows (the page view is made when
// the first page is shown), and the task sets with each task's state. It
// listens as the lesson player: what a solving program saves (codes 6 and 8)
// goes back into the set and place it was opened from.
#include <QHash>
#include <QMainWindow>
#include <QSet>

#include <memory>
#include <optional>
#include <string>

#include "tutelary/model/pupil_session.h"
#include "tutelary/model/pupil_store.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace platform::html {
class HtmlView;
}
namespace platform::ipc {
class Listener;
}

namespace tutelary {

class CTutelaryMainWnd : public QMainWindow {
    Q_OBJECT
public:
    CTutelaryMainWnd(std::string installRoot, CPupilStore& store, CPupilSession& session,
                     QWidget* parent = nullptr);
    ~CTutelaryMainWnd() override;

    // A text a solving program handed over (copy-data 6 or 8).
    void OnSavedTask(int code, const std::string& text);
    // Opens the set's task in Stepwell, with the pupil's saved solution so far.
    bool SolveTask(const std::string& setId, std::size_t index);
    // Shows a page of the install root (a path relative to it, "#" part kept);
    // false when the path is refused or there is no such page.
    bool ShowPage(const std::string& reference);

    QLabel* stateLabel() const { return m_state; }
    QTreeWidget* setsTree() const { return m_sets; }
    QListWidget* lessonItems() const { return m_items; }
    QLabel* lessonTitleLabel() const { return m_lessonTitle; }
    platform::html::HtmlView* pageView() const { return m_page; }
    bool isListening() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void updateState();
    void fillLesson(const LessonMessage& lesson);
    void clearLesson();
    void retitleItems();
    // The sets tree: a set's item made, refreshed or taken away as the store
    // now has it; changes coming in a burst are shown together.
    void fillSet(const QString& setId);
    void onSetChanged(const QString& setId);
    void showSetChanges();
    void onNavigation(bool script, const QString& target);
    void jumpTo(const std::string& place);
    void onItemActivated(QListWidgetItem* item);
    void solveSelected();
    bool onTaskLink(const std::string& argument);
    platform::html::HtmlView& pageView();
    void log(const std::string& line) const;

    std::string m_installRoot;
    CPupilStore& m_store;
    CPupilSession& m_session;
    QLabel* m_caption;
    QLabel* m_state;
    QLabel* m_lessonTitle;
    QListWidget* m_items;
    QTreeWidget* m_sets;
    QPushButton* m_solve;
    QStackedWidget* m_pages;
    QLabel* m_placeholder;
    platform::html::HtmlView* m_page = nullptr;
    std::string m_pagePath;      // the local path of the page shown
    std::string m_pendingPlace;  // the place to jump to once it is up
    std::unique_ptr<platform::ipc::Listener> m_listener;
    QHash<QString, QTreeWidgetItem*> m_setItems;
    QList<QString> m_changedSets;  // in the order they came, each once
    QSet<QString> m_changedSet;
    bool m_setChangesQueued = false;
};

}  // namespace tutelary
