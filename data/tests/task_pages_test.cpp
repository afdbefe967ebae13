// The task book pages and the saved tasks: every task as the condition
// viewer, Stepwell and the lesson constructor read it, and every formula
// usable by the formula control.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "module_data.h"
#include "platform/xml.h"
#include "task_scripts.h"

namespace moduledata {
namespace {

namespace xml = platform::xml;

// Walks every task book page and checks its structure, then checks that the pages together cover
// the kinds of task: exactly seven task types with at least three tasks each, at least one
// multi-job task, one hidden-answer system and one equation checked by type.
TEST(TaskPages, EveryTaskKeepsTheRules)
{
    // Tasks are counted per type attribute; a task without one counts under the empty string.
    std::map<std::string, int> perType;
    int multiJob = 0;
    int systemProblems = 0;
    int equationProblems = 0;
    for (const std::string& page : taskPages()) {
        SCOPED_TRACE(page);
        const xml::Document document = loadBookPage(modulePath("lang/ua/taskbook/doc/" + page));
        ASSERT_EQ(document.root()->name(), "Book");
        checkTexts(*document.root());
        // Task ids must be unique within a page. jobIds is passed to checkTask for every task of
        // the page, so it gathers ids across the whole page.
        std::set<std::string> taskIds;
        std::set<std::string> jobIds;
        for (const xml::Node& section : document.root()->childNodes()) {
            ASSERT_EQ(section.name(), "SECTION");
            EXPECT_FALSE(section.attribute("title").value_or("").empty());
            for (const xml::Node& task : section.childNodes()) {
                ASSERT_EQ(task.name(), "TASK");
                // insert returns false in second for a repeated id; two tasks without an id both
                // read as "" and also fail.
                EXPECT_TRUE(taskIds.insert(task.attribute("id").value_or("")).second);
                checkTask(task, jobIds);
                ++perType[task.attribute("type").value_or("")];
                const auto jobs = xml::selectList(task, "CONDITION/JOBSLIST/JOB");
                // The comparison adds 1 for a task with more than one job and 0 otherwise.
                multiJob += jobs.size() > 1;
                const std::string checkType = jobs[0].attribute("checkType").value_or("");
                // Counts a system problem: the first job is checked by "hidans", and the formula
                // in FSTORAGE whose id equals that job's HIDDENFORMULA id contains an mtable
                // element.
                if (checkType == "hidans" && xml::selectSingle(task, "CONDITION/FSTORAGE/FORMULA[@id=$id]",
                                                                {{"id", xml::selectSingle(jobs[0], "HIDDENFORMULA")
                                                                            ->attribute("id").value_or("")}})
                                                 ->xml().find("<mtable>") != std::string::npos)
                    ++systemProblems;
                if (checkType == "fromType" && task.attribute("type") == "textequation")
                    ++equationProblems;
            }
        }
    }
    // Exactly seven distinct type values over all pages, and each of them needs at least three
    // tasks.
    EXPECT_EQ(perType.size(), 7u);
    for (const auto& [type, count] : perType)
        EXPECT_GE(count, 3) << type;
    EXPECT_GE(multiJob, 1);
    EXPECT_GE(systemProblems, 1);
    EXPECT_GE(equationProblems, 1);
}

// What a pupil receives of a multi-job task: the task's head with the
// number "N.k", one job, and the formula store; and what Stepwell receives
// for one job picked on a lesson page.
TEST(TaskPages, DealtJobsStandAlone)
{
    int dealt = 0;
    for (const std::string& page : taskPages()) {
        SCOPED_TRACE(page);
        // The page is read with loadFile directly, and every TASK anywhere under the root is
        // taken, whatever its section.
        const xml::Document document = xml::Document::loadFile(modulePath("lang/ua/taskbook/doc/" + page));
        for (const xml::Node& task : xml::selectList(*document.root(), "//TASK")) {
            const auto list = xml::selectSingle(task, "CONDITION//JOBSLIST");
            const std::size_t n = list->childNodes().size();
            const std::string whole = task.xml();
            // x is the task's text up to its first job: the task's start tag, the condition's head
            // and the JOBSLIST start tag.
            const std::string x = whole.substr(0, whole.find("<JOB "));
            // p is where the first num value starts, 5 characters after num="; q is its closing
            // quote.
            const auto p = x.find("num=\"") + 5;
            const auto q = x.find('"', p);
            const std::string number = x.substr(p, q - p);
            const auto store = xml::selectSingle(task, "CONDITION//FSTORAGE");
            const std::string f = store ? store->xml() : "";
            if (n > 1) {
                for (std::size_t k = 0; k < n; ++k) {
                    SCOPED_TRACE("drawn " + std::to_string(k));
                    // Builds the dealt copy: the head with num "N" rewritten to "N.k", then job k,
                    // then the formula store, then the closing tags. For num="12" and k = 1 the
                    // number becomes "12.1", and k counts from 0. The closing tags balance only
                    // when the head opens exactly TASK, CONDITION and JOBSLIST.
                    const std::string text = x.substr(0, p) + number + "." + std::to_string(k) + x.substr(q) +
                                             list->childNodes()[k].xml() + f + "</JOBSLIST></CONDITION></TASK>";
                    const xml::Document one = xml::Document::loadText(text, {true});
                    EXPECT_EQ(one.root()->attribute("num"), number + "." + std::to_string(k));
                    std::set<std::string> ids;
                    checkTask(*one.root(), ids);
                    // checkTask gathers ids into the set; a dealt copy must yield exactly one.
                    EXPECT_EQ(ids.size(), 1u);
                    ++dealt;
                }
            }
            // Jobs without a checkType are also copied as Stepwell receives them from a lesson
            // page.
            for (const xml::Node& job : list->children()) {
                if (job.attribute("checkType"))
                    continue;
                // The one-job copy keeps the first child of CONDITION and of JOB.
                xml::Document copy;
                // Built in a fresh document with importNode. The TASK keeps all of the original
                // task's attributes and the JOB keeps all of the job's attributes, while the
                // JOBSLIST holds only this one JOB.
                const xml::Node root = copy.node().appendChild(copy.createElement("TASK"));
                for (const auto& attribute : task.attributes())
                    root.setAttribute(attribute.name, attribute.value);
                const xml::Node condition = root.appendChild(copy.createElement("CONDITION"));
                condition.appendChild(copy.importNode(xml::selectSingle(task, "CONDITION")->childNodes()[0]));
                const xml::Node jobs = condition.appendChild(copy.createElement("JOBSLIST"));
                const xml::Node one = jobs.appendChild(copy.createElement("JOB"));
                for (const auto& attribute : job.attributes())
                    one.setAttribute(attribute.name, attribute.value);
                one.appendChild(copy.importNode(job.childNodes()[0]));
                std::set<std::string> ids;
                checkTask(*copy.root(), ids);
            }
        }
    }
    // At least three dealt copies over all pages, so the multi-job path is really exercised.
    EXPECT_GE(dealt, 3);
}

// Every job has its scripted solution, which starts from the job's formula.
TEST(TaskPages, EveryJobHasItsScript)
{
    // Keys of all scripts; duplicate keys collapse into one.
    std::set<std::tuple<std::string, int, int>> scripted;
    for (const Script& script : taskScripts())
        scripted.insert({script.page, script.task, script.job});
    std::size_t jobs = 0;
    for (const TaskJob& job : taskJobs()) {
        SCOPED_TRACE(job.page + " " + std::to_string(job.task) + "/" + std::to_string(job.job));
        ++jobs;
        // The first script with the job's page, task and job numbers is the one compared.
        const auto found = std::find_if(taskScripts().begin(), taskScripts().end(), [&](const Script& s) {
            return s.page == job.page && s.task == job.task && s.job == job.job;
        });
        ASSERT_NE(found, taskScripts().end()) << "no scripted solution";
        // A job with a checkType starts in the begin dialog, so its script must start from the
        // hidden formula; any other job's script starts from the job's formula. Both sides pass
        // through comparable before they are compared.
        EXPECT_EQ(comparable(found->start), comparable(job.checkType.empty() ? job.start : job.hidden));
    }
    // Every job has found a script, so equal counts leave no script key without a job, as long as
    // no two jobs share a key.
    EXPECT_EQ(jobs, scripted.size());
}

TEST(SavedTasks, WrittenAsStepwellSavesThem)
{
    for (const char* name : {"task_1.xml", "task_2.xml"}) {
        SCOPED_TRACE(name);
        std::ifstream file(modulePath(std::string("libalgt/tasks/") + name));
        std::stringstream text;
        text << file.rdbuf();
        // rfind from position 0 can only match at the very start, so this checks that the file
        // begins with exactly this prolog, stylesheet line and TASK start tag.
        EXPECT_EQ(text.str().rfind("<?xml version='1.0'?>\n<?xml-stylesheet type=\"text/xsl\" href=\"task.xslt\"?>\n<TASK ",
                                   0),
                  0u);
        const xml::Document document = xml::Document::loadText(text.str(), {true}, name);
        ASSERT_EQ(document.root()->name(), "TASK");
        std::set<std::string> ids;
        const auto solution = xml::selectSingle(*document.root(), "SOLUTION");
        // The solution is removed first, so checkTask sees only the task part, as it does on the
        // pages.
        if (solution)
            document.root()->removeChild(*solution);
        checkTask(*document.root(), ids);
    }
    // Only task_2.xml is required to hold a solution, with at least three steps.
    const xml::Document saved = xml::Document::loadFile(modulePath("libalgt/tasks/task_2.xml"));
    const auto steps = xml::selectList(*saved.root(), "SOLUTION/STEP");
    ASSERT_GE(steps.size(), 3u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const xml::Node& step = steps[i];
        SCOPED_TRACE(step.xml());
        // Steps are numbered 1, 2, 3 and so on, in document order.
        EXPECT_EQ(step.attribute("id"), std::to_string(i + 1));
        const std::string type = step.attribute("type").value_or("");
        EXPECT_TRUE(type == "single" || type == "double" || type == "answer");
        EXPECT_TRUE(step.attribute("result") && step.attribute("executor"));
        const std::vector<std::string> expected = type == "double"
                                                      ? std::vector<std::string>{"DESCRIPTION", "USERTR", "RECEIVE", "EXPR"}
                                                      : std::vector<std::string>{"DESCRIPTION", "EXPR"};
        // elementNames is compared as a whole list, so both the order and the count of the child
        // elements matter.
        EXPECT_EQ(elementNames(step), expected);
        // EXPR is checked on every step, USERTR only on double steps.
        checkFormula(*xml::selectSingle(step, "EXPR"));
        if (type == "double")
            checkFormula(*xml::selectSingle(step, "USERTR"));
    }
    // The solution must end with its answer step.
    EXPECT_EQ(steps.back().attribute("type"), "answer");
}

}  // namespace
}  // namespace moduledata
