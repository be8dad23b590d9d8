#pragma once

// What the file formats and the database import tell and ask, recorded without a window: the
// messages and questions in order (those of adding a language and of opening a source
// database included), the questions answered as the test queued the answers, the busy
// pointer, the data-changed note, and a main window that names the source language and
// records the languages it was asked to delete. The work database is the host's own
// (WorkFileHost), opened with OpenWork.
//
//   formatstest::RecordingHost host;
//   host.OpenWork(work.Path());
//   host.Answer(true);                                  // OK to the next question
//   exchange::Import(counts, choice, progress, host);
//   EXPECT_EQ(host.Messages()[0].Title, "Language exists in the database.");

#include "exchange/formats/exchange_host.h"
#include "support/work_file_host.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace formatstest {

class RecordingHost : public testsupport::WorkFileHost {
public:
    struct Message {
        QString Prompt;
        QString Title;             // a question's title
        bool Question = false;     // an OK/Cancel question, not a message
        exchange::Notice Notice{}; // a message's weight
        bool Answer = false;       // a question's answer: true for OK
        bool BusyBefore = false;   // the busy pointer was on when it came
    };

    RecordingHost() = default;
    // Answers left over fail the test, as a question that was never asked.
    ~RecordingHost() override
    {
        if (!allowUnused_) {
            EXPECT_TRUE(answers_.empty()) << answers_.size() << " answer(s) not used";
        }
    }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    // The answer to the next question: true for OK, false for Cancel.
    RecordingHost& Answer(bool ok)
    {
        answers_.push_back(ok);
        return *this;
    }
    void AllowUnusedAnswers() { allowUnused_ = true; }

    const std::vector<Message>& Messages() const { return messages_; }
    bool Busy() const { return busy_; }
    int DataChangedNotes() const { return dataChanged_; }

    // The main window's side.
    QString source = QStringLiteral("English");
    QStringList deleted;

    void Tell(const QString& text, exchange::Notice notice) override
    {
        Message message;
        message.Prompt = text;
        message.Notice = notice;
        message.BusyBefore = busy_;
        messages_.push_back(message);
    }
    bool Ask(const QString& question, const QString& title) override
    {
        Message message;
        message.Prompt = question;
        message.Title = title;
        message.Question = true;
        message.BusyBefore = busy_;
        if (answers_.empty()) {
            ADD_FAILURE() << "unanswered question: " << question.toStdString();
        } else {
            message.Answer = answers_.front();
            answers_.pop_front();
        }
        // The question is asked under the normal pointer, which stays normal after it.
        busy_ = false;
        messages_.push_back(message);
        return message.Answer;
    }
    void ShowBusy(bool busy) override { busy_ = busy; }
    void DataChanged() override { ++dataChanged_; }
    QString SourceLanguage() const override { return source; }
    void DeleteLanguage(const QString& language) override { deleted << language; }

private:
    std::deque<bool> answers_;
    bool allowUnused_ = false;
    std::vector<Message> messages_;
    bool busy_ = false;
    int dataChanged_ = 0;
};

} // namespace formatstest
