#include "vardiya.h"

#include "query.h"
#include "transaction.h"

namespace kasiva {

QVariant acikVardiya(Transaction &tr, int kasaNo)
{
    Query &query = tr.kept(QStringLiteral("SELECT ID FROM KASA_VARDIYA WHERE ACIK_KASA_NO = :KASA"));
    query.run({{QStringLiteral("KASA"), kasaNo}});
    const QVariant id = query.next() ? query.value(0) : QVariant();
    query.close();
    return id;
}

} // namespace kasiva
