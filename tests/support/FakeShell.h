#pragma once

#include "platform/os/Shell.h"

#include <QMap>
#include <QVector>

// A shell that starts nothing: records every call and answers from a table.
class FakeShell : public Shell
{
public:
    struct Call
    {
        QString fileName;
        QString parameters;
        QString directory;
        int showCommand = 0;
    };

    // The result for a file name (letter case ignored); others get defaultResult.
    void setResult(const QString& fileName, int result) { m_results.insert(fileName.toLower(), result); }
    void setDefaultResult(int result) { m_defaultResult = result; }
    // Makes findProgram answer path for name.
    void addProgram(const QString& name, const QString& path) { m_programs.insert(name, path); }

    int execute(const QString& fileName, const QString& parameters, const QString& directory,
                int showCommand) override
    {
        m_calls.append({fileName, parameters, directory, showCommand});
        return m_results.value(fileName.toLower(), m_defaultResult);
    }
    QString findProgram(const QString& name) const override { return m_programs.value(name); }

    const QVector<Call>& calls() const { return m_calls; }

private:
    QMap<QString, int> m_results;
    QMap<QString, QString> m_programs;
    QVector<Call> m_calls;
    int m_defaultResult = ShellResult::FileNotFound;
};
