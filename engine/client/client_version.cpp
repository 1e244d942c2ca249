// Keeps the client library non-empty until its codecs land.
namespace zarvek_engine_client { int version() { return 1; } }
