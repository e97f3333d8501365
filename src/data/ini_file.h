#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace kasiva {

// The program's settings files: "[SECTION]" lines, then "key=value" lines. Keys may
// hold blanks ("Veri Tabani Yol") and values are UTF-8 text, both kept exactly as
// written; sections and keys are found without regard to letter case, as INI files
// always were. Writing keeps the order of what was read.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(QString path);

    // Reads the file; false when it does not exist or cannot be read (then it is empty).
    bool load();
    // Writes the file, creating its folder; false when that fails.
    bool save() const;
    // Writes what was read to another file: a setting changed over the system's file
    // goes to the user's own.
    bool saveTo(const QString &path) const;
    const QString &path() const { return m_path; }

    // Missing keys read as empty text.
    QString value(const QString &section, const QString &key) const;
    bool contains(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &value);

private:
    struct Section {
        QString name;
        QList<std::pair<QString, QString>> entries;
    };
    const Section *findSection(const QString &name) const;

    QString m_path;
    QList<Section> m_sections;
};

// True when the file's group or everyone else may read it; a settings file holding a
// password must be readable by its owner only.
bool readableByOthers(const QString &path);

} // namespace kasiva
