#include "ana_form.h"

#include "app_context.h"
#include "formats.h"

namespace kasiva {

TFrm_Ana_Form::TFrm_Ana_Form(AppContext &context, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_ctx(context)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Velmo Yazılım - Kasiva 1.0.4"));
    formats::applyProcessFormats();
}

} // namespace kasiva
