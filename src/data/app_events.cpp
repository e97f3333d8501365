/*
 * Keeps the two "last edit saved" flags current by connecting the class's own save and cancel
 * signals to setters, so whoever emits a signal need not also set a flag.
 */
#include "app_events.h"

namespace kasiva {

AppEvents::AppEvents(QObject *parent)
    : QObject(parent)
{
    connect(this, &AppEvents::productsChanged, this, [this] { m_lastProductEditSaved = true; });
    connect(this, &AppEvents::productEditCancelled, this, [this] { m_lastProductEditSaved = false; });
    connect(this, &AppEvents::groupsChanged, this, [this] { m_lastGroupEditSaved = true; });
    connect(this, &AppEvents::groupEditCancelled, this, [this] { m_lastGroupEditSaved = false; });
}

} // namespace kasiva
