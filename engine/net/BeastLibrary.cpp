// Boost.Asio (with its TLS part) and Boost.Beast, compiled once for the whole program: every unit
// that uses them is built with BOOST_ASIO_SEPARATE_COMPILATION and BOOST_BEAST_SEPARATE_COMPILATION
// (the quildor_asio target), so their non-template code lives here alone.
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
#include <boost/beast/src.hpp>
