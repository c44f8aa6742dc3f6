/*
 * One process-wide UserDetails record, empty on first use and changed in place.
 */
#include "content/user_details.h"

namespace wn {

QString UserDetails::fullName() const
{
    return (firstName + QLatin1Char(' ') + lastName).trimmed();
}

UserDetails& userDetails()
{
    static UserDetails details;
    return details;
}

} // namespace wn
