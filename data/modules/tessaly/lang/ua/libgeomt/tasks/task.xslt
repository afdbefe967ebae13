<?xml version="1.0" encoding="utf-8"?>
<!-- Printing a graphic construction task: the print view points the include
     at the print sheet of its kind. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="../../../../../../kernel/data/lang/ua/taskbaseprintLang.xslt"/>
</xsl:stylesheet>
