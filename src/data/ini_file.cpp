/*
 * Reads and writes settings files held as an ordered list of sections, each an ordered list of
 * key/value pairs, so saving writes them back in the order they were read. load fills that list
 * from disk. value, contains and setValue search it by section and key name without regard to
 * case, and save or saveTo write it back whole through QSaveFile. Every lookup takes the first
 * match, so a duplicate section or key read from disk hides its later copy, yet both are written
 * back.
 */
#include "ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kasiva {

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
}

bool IniFile::load()
{
    // Cleared first, so a file that cannot be opened leaves an empty list rather than the previous
    // contents.
    m_sections.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // "[ Main ]" gives the section "Main"; a header repeating an existing name still
            // appends a new section.
            m_sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Lines without "=", lines starting with "=", and pairs that come before the first section
        // header are dropped.
        if (equals <= 0 || m_sections.isEmpty())
            continue;
        // Only the whole line was trimmed, so a value keeps any blanks right after "=": "Yol=
        // C:\x" stores " C:\x".
        m_sections.last().entries.append({line.left(equals).trimmed(), line.mid(equals + 1)});
    }
    return true;
}

bool IniFile::save() const
{
    return saveTo(m_path);
}

bool IniFile::saveTo(const QString &path) const
{
    // Whether the folder was created is not checked here; a failure shows up as a failed open
    // below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written whole or not at all: a crash never leaves half a settings file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QString text;
    for (const Section &section : m_sections) {
        text += u'[' + section.name + QStringLiteral("]\n");
        for (const auto &[key, value] : section.entries)
            text += key + u'=' + value + u'\n';
        text += u'\n';
    }
    file.write(text.toUtf8());
    // The target file is replaced only when commit succeeds, and commit's result is what the
    // caller gets.
    return file.commit();
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &section : m_sections) {
        if (section.name.compare(name, Qt::CaseInsensitive) == 0)
            return &section;
    }
    return nullptr;
}

QString IniFile::value(const QString &section, const QString &key) const
{
    if (const Section *found = findSection(section)) {
        for (const auto &[name, value] : found->entries) {
            if (name.compare(key, Qt::CaseInsensitive) == 0)
                return value;
        }
    }
    return {};
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    if (const Section *found = findSection(section)) {
        for (const auto &entry : found->entries) {
            if (entry.first.compare(key, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    auto sectionIt = std::find_if(m_sections.begin(), m_sections.end(),
                                  [&](const Section &s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
    if (sectionIt == m_sections.end()) {
        m_sections.append({section, {}});
        // Points at the section just appended, which then receives the key below.
        sectionIt = m_sections.end() - 1;
    }
    for (auto &entry : sectionIt->entries) {
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0) {
            entry.second = value;
            return;
        }
    }
    sectionIt->entries.append({key, value});
}

bool readableByOthers(const QString &path)
{
    // The owner's read bit is not tested; any group or other read bit makes this true.
    return QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

} // namespace kasiva
