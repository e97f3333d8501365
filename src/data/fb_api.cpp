#include "fb_api.h"

namespace kasiva::fb {

Firebird::IMaster *master()
{
    static Firebird::IMaster *const m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil *util()
{
    static Firebird::IUtil *const u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider *provider()
{
    // The dispatcher lives for the whole process; it is never released, so that
    // attachments closed from static destructors still find it.
    static Firebird::IProvider *const p = master()->getDispatcher();
    return p;
}

Status::Status()
    : m_wrapper(master()->getStatus())
{
}

Status::~Status()
{
    m_wrapper.dispose();
}

} // namespace kasiva::fb
