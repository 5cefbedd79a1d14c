namespace pontivo::test {}
