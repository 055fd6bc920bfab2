#include "vehicle/core/Dashboard.h"

namespace vehicle {

Dashboard& Dashboard::Current() {
    static Dashboard dashboard;
    return dashboard;
}

}  // namespace vehicle
