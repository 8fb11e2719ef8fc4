// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole desktop program on a test's own settings file and data folder, with message boxes
// answered from a script.
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/CMainFrame.h"
#include "app/HarrisMatrixApp.h"
#include "../core/support/AppContextGuard.h"
#include "platform/UserServices.h"

// Answers message boxes and choices from scripts and records their texts.
class ScriptedServices : public IUserServices {
public:
    int MessageBox(const std::string& text, unsigned, unsigned) override
    {
        texts.push_back(text);
        if (answers.empty())
            return IDOK;
        int a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    int AskChoice(const std::string& text, const std::vector<std::string>& buttons, unsigned) override
    {
        texts.push_back(text);
        choiceButtons = buttons;
        if (choices.empty())
            return static_cast<int>(buttons.size()) - 1;
        int a = choices.front();
        choices.erase(choices.begin());
        return a;
    }
    int ShowErrorDetails(const HM_Error&) override { return IDOK; }
    std::vector<int> answers;
    std::vector<int> choices;  // button indexes for AskChoice
    std::vector<std::string> choiceButtons;
    std::vector<std::string> texts;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ini = m_dir.filePath("Velmor.ini");
        // Recovery copies go to the test's own data folder.
        setenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8().constData(), 1);
    }
    void TearDown() override
    {
        m_app.reset();
        HM_SetUserServices(nullptr);
    }

    // Starts the program on the test's INI file with the given arguments.
    bool Start(const QStringList& args = {})
    {
        m_app = std::make_unique<CHarrisMatrixApp>(m_ini);
        HM_SetUserServices(&m_services);
        return m_app->InitInstance(args);
    }
    CMainFrame* Frame() { return m_app->GetMainFrame(); }
    void WriteIni(const char* text)
    {
        QFile f(m_ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // First: the settings the program read stay with this test.
    AppContextGuard m_appContext;
    QTemporaryDir m_dir;
    QString m_ini;
    ScriptedServices m_services;
    std::unique_ptr<CHarrisMatrixApp> m_app;
};
