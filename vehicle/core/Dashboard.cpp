#include "vehicle/core/Dashboard.h"

namespace vehicle {

Dashboard& Dashboard::Instance() {
    static Dashboard dashboard;
    return dashboard;
}

}  // namespace vehicle
