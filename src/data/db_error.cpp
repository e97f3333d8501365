/*
 * Builds the data layer's DbError from a failed Firebird call and turns its engine codes into
 * short Turkish advice for the user. fromStatus keeps the engine's formatted text, the first gds
 * code and every gds code found in the status vector. The is… predicates and userText all test
 * codes through hasCode, which looks at the whole list and not only the first code. userText tries
 * its checks in a fixed order: errors with no codes first, then I/O errors told apart by their
 * text, then the rows of kExplanations, then a general fallback.
 */
#include "db_error.h"

#include "fb_api.h"

#include <firebird/Interface.h>
#include <ibase.h>

namespace kasiva {

namespace {

// The gds codes of a status vector, skipping the arguments that follow each of them.
QList<long> gdsCodes(const intptr_t *errors)
{
    QList<long> codes;
    // The walk stops at isc_arg_end or at once on a null vector, which gives an empty list.
    for (const intptr_t *item = errors; item && *item != isc_arg_end;) {
        const intptr_t kind = item[0];
        if (kind == isc_arg_gds)
            codes << long(item[1]);
        // A counted string carries its length and its pointer; every other argument one value.
        item += kind == isc_arg_cstring ? 3 : 2;
    }
    return codes;
}

// One row of the explanation table: any of its codes present in the status selects its text.
struct Explanation {
    QList<long> codes;
    // A UTF-16 literal that userText turns into a QString with QString::fromUtf16.
    const char16_t *text;
};

// The situations a shop meets, most particular first: the first whose code is in the
// status explains the error.
const Explanation kExplanations[] = {
    {{isc_deadlock, isc_lock_conflict, isc_update_conflict, isc_concurrent_transaction, isc_lock_timeout},
     u"Bu kayıt şu anda başka bir pencerede ya da başka bir kasada değiştiriliyor. "
     u"Biraz bekleyip işlemi yeniden deneyin."},
    {{isc_network_error, isc_net_connect_err, isc_net_read_err, isc_net_write_err, isc_conn_lost,
      isc_lost_db_connection, isc_shutdown, isc_att_shutdown, isc_unavailable},
     u"Veritabanı sunucusuna ulaşılamıyor; işlem yapılmadı. Sunucu bilgisayarın açık ve ağa bağlı olduğunu "
     u"denetleyin: sunucu yanıt verince program yeniden bağlanır ve işlem yeniden yapılabilir."},
    {{isc_login},
     u"Veritabanı kullanıcı adı ya da şifresi kabul edilmedi. Ayarlar/Db_Ayar.ini dosyasındaki "
     u"kullanıcı ve şifre ayarlarını denetleyin."},
    {{isc_read_only_database, isc_read_only_trans},
     u"Veritabanı salt okunur: değişiklik yazılamadı. Veri klasörünün yazma izinlerini denetleyin."},
    {{isc_bad_db_format, isc_db_corrupt, isc_bug_check},
     u"Veritabanı dosyası bozuk ya da bu programın dosyası değil. Son yedeği geri yükleyin ya da "
     u"teknik destek isteyin."},
    {{isc_unique_key_violation, isc_no_dup}, u"Aynı bilgilerle bir kayıt zaten var: kayıt eklenmedi."},
    {{isc_foreign_key}, u"Bu kayıt başka kayıtlarda kullanıldığı için silinemez ya da değiştirilemez."},
    {{isc_arith_except, isc_numeric_out_of_range, isc_exception_integer_overflow, isc_string_truncation},
     u"Girilen değer bu alan için çok büyük ya da çok uzun. Değeri düzeltip yeniden deneyin."},
    {{isc_check_constraint, isc_not_valid, isc_integ_fail},
     u"Girilen değer kabul edilmedi. Değeri düzeltip yeniden deneyin."},
};

} // namespace

// The std::runtime_error base gets the same text, so what() reports the engine's message.
DbError::DbError(const QString &message, const QString &sql, long gdsCode, QList<long> codes)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_sql(sql)
    , m_gdsCode(gdsCode)
    , m_codes(std::move(codes))
{
}

DbError DbError::fromStatus(const Firebird::IStatus *status, const QString &sql)
{
    // The engine's formatted text is cut to this buffer; only the length that formatStatus reports
    // is read back.
    char buffer[2048];
    const unsigned length = fb::util()->formatStatus(buffer, sizeof buffer, const_cast<Firebird::IStatus *>(status));
    // The API takes a non-const status, hence the casts; the status itself is only read.
    const intptr_t *errors = const_cast<Firebird::IStatus *>(status)->getErrors();
    // The first code counts only when the vector opens with an isc_arg_gds entry; otherwise it is
    // 0.
    const long code = (errors && errors[0] == isc_arg_gds) ? long(errors[1]) : 0;
    return DbError(QString::fromUtf8(buffer, int(length)).trimmed(), sql, code, gdsCodes(errors));
}

bool DbError::isLockConflict() const
{
    // Any of these codes anywhere in the status counts, not only the first one.
    return hasCode(isc_deadlock) || hasCode(isc_lock_conflict) || hasCode(isc_update_conflict)
        || hasCode(isc_lock_timeout);
}

bool DbError::isConnectionLost() const
{
    return hasCode(isc_network_error) || hasCode(isc_net_connect_err) || hasCode(isc_net_read_err)
        || hasCode(isc_net_write_err) || hasCode(isc_conn_lost) || hasCode(isc_lost_db_connection)
        || hasCode(isc_shutdown) || hasCode(isc_att_shutdown) || hasCode(isc_unavailable);
}

bool DbError::isDuplicate() const
{
    return hasCode(isc_unique_key_violation) || hasCode(isc_no_dup);
}

// A DbError built with only a message has gdsCode 0 and no codes, so its text is returned
// unchanged.
QString DbError::userText() const
{
    // The data layer's own errors are written in Turkish already.
    if (m_gdsCode == 0 && m_codes.isEmpty())
        return m_message;
    // An embedded open fails with an I/O error for three different reasons, told apart by the text.
    if (hasCode(isc_io_error) || hasCode(isc_io_open_err) || hasCode(isc_io_access_err) || hasCode(isc_io_create_err)) {
        // The text tests run in order, so a message that mentions both "lock" and "No such file"
        // gets the first answer.
        if (m_message.contains(QLatin1String("already opened"), Qt::CaseInsensitive)
            || m_message.contains(QLatin1String("lock"), Qt::CaseInsensitive))
            return QStringLiteral("Veritabanı dosyası başka bir program tarafından açık. O programı kapatın; "
                                  "birden çok kasa için veritabanı sunucusu kullanın.");
        if (m_message.contains(QLatin1String("No such file"), Qt::CaseInsensitive))
            return QStringLiteral("Veritabanı dosyası bulunamadı. Ayarlar/Db_Ayar.ini dosyasındaki veri klasörü "
                                  "ayarını denetleyin.");
        if (m_message.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive)
            || m_message.contains(QLatin1String("read-only"), Qt::CaseInsensitive))
            return QStringLiteral("Veritabanı dosyasına yazılamıyor. Veri klasörünün yazma izinlerini denetleyin.");
        return QStringLiteral("Veritabanı dosyası okunamadı ya da yazılamadı. Diskin ve veri klasörünün "
                              "durumunu denetleyin.");
    }
    // The table order wins over the status order: a status holding both isc_no_dup and
    // isc_lock_conflict gets the lock text, because that row comes first.
    for (const Explanation &explanation : kExplanations) {
        for (long code : explanation.codes) {
            if (hasCode(code))
                return QString::fromUtf16(explanation.text);
        }
    }
    // Reached for any code that no check above names.
    return QStringLiteral("Veritabanı işlemi tamamlanamadı; yapılan değişiklik kaydedilmedi.");
}

} // namespace kasiva
