#pragma once

#include <QMainWindow>

namespace kasiva {

class AppContext;

// The main window: created by the login, it ends the program when it closes.
class TFrm_Ana_Form : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFrm_Ana_Form(AppContext &context, QWidget *parent = nullptr);

    AppContext &context() const { return m_ctx; }

private:
    AppContext &m_ctx;
};

} // namespace kasiva
