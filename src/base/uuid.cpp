/*
 * Makes random UUID text in upper case; each thread has its own generator, so calls share no state
 * and need no lock.
 */
#include "base/uuid.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <cctype>

namespace fc {

std::string makeUuid() {
    thread_local boost::uuids::random_generator generator;
    std::string text = boost::uuids::to_string(generator());
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace fc
