namespace pontivo::app {}
